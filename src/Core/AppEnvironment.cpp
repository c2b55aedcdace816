/*
 * Resolves each setting through one parsed property list that all the getters share. A getter
 * hands its own flag and cache to lookupOnce(), which reads the list on the first call and returns
 * the kept text afterwards. The redirect URI is not cached itself but put together from the cached
 * scheme on every call.
 */
#include "Core/AppEnvironment.h"

#include "Core/Base/LogCategory.h"
#include "Core/InfoPlist.h"
#include "Platform/InstallLayout.h"

#include <QFileInfo>

#include <mutex>

KESTRO_LOGGING_CATEGORY(lcEnvironment, "AppEnvironment")

namespace {

const InfoPlist& packagedPlist()
{
    // Parsed at the first lookup and kept until exit, so a later change of KESTRO_INFO_PLIST does
    // not alter the values.
    static const InfoPlist plist = [] {
        const QString path = AppEnvironment::infoPlistPath();
        return InfoPlist::fromFile(path.isEmpty() ? QStringLiteral(":/kestro/Info.plist") : path);
    }();
    return plist;
}

// Flag and value must belong to one key; a missing key is cached as empty too, so its getter logs
// it once.
QString lookupOnce(std::once_flag& flag, QString& value, const char* key)
{
    std::call_once(flag, [&] { value = AppEnvironment::string(packagedPlist(), QLatin1String(key)); });
    return value;
}

} // namespace

QString AppEnvironment::missingKeyMessage(const QString& key)
{
    return QStringLiteral("AppEnvironment: missing Info.plist key ") + key +
           QStringLiteral(" (check the KESTRO_* endpoint settings of the build, or KESTRO_INFO_PLIST)");
}

QString AppEnvironment::string(const InfoPlist& plist, const QString& key)
{
    const auto value = plist.string(key);
    if (value && !value->isEmpty()) {
        return *value;
    }
    qCCritical(lcEnvironment).noquote() << missingKeyMessage(key);
    return QString();
}

QString AppEnvironment::infoPlistPath()
{
    // An override is returned without checking that the file exists.
    const QString overridden = qEnvironmentVariable("KESTRO_INFO_PLIST");
    if (!overridden.isEmpty()) {
        return overridden;
    }
    const QString packaged = InstallLayout::current().resourcesDir() + QStringLiteral("/Info.plist");
    return QFileInfo::exists(packaged) ? QFileInfo(packaged).canonicalFilePath() : QString();
}

QString AppEnvironment::apiBaseURL()
{
    static std::once_flag flag;
    static QString value;
    return lookupOnce(flag, value, "KSApiBaseURL");
}

QString AppEnvironment::wsBaseURL()
{
    static std::once_flag flag;
    static QString value;
    return lookupOnce(flag, value, "KSWsBaseURL");
}

QString AppEnvironment::authIssuerURL()
{
    static std::once_flag flag;
    static QString value;
    return lookupOnce(flag, value, "KSAuthIssuerURL");
}

QString AppEnvironment::oauthRedirectScheme()
{
    static std::once_flag flag;
    static QString value;
    return lookupOnce(flag, value, "KSOAuthRedirectScheme");
}

QString AppEnvironment::oauthRedirectURI()
{
    return oauthRedirectScheme() + QStringLiteral("://oauth/callback");
}
