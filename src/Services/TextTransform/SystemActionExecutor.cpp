/*
 * Opens web links through the desktop and answers script requests with a message for the user. A
 * link must parse, then have an allowed scheme, before the opener sees it, and a failure at any
 * step is only logged, since openURL returns nothing. Full links and scripts are written at debug
 * level only.
 */
#include "Services/TextTransform/SystemActionExecutor.h"

#include "Core/Base/LogCategory.h"
#include "Platform/UrlOpener.h"

#include <QUrl>

KESTRO_LOGGING_CATEGORY(lcSystemAction, "SystemAction")

SystemActionExecutor::SystemActionExecutor(UrlOpener& urlOpener, QObject* parent)
    : QObject(parent), m_urlOpener(urlOpener)
{}

const QStringList& SystemActionExecutor::allowedUrlSchemes()
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https")};
    return schemes;
}

void SystemActionExecutor::openURL(const QString& link)
{
    qCDebug(lcSystemAction).noquote() << "SystemActionExecutor: link" << link;
    // Strict mode rejects malformed input that QUrl's default tolerant mode would try to repair.
    const QUrl url(link, QUrl::StrictMode);
    if (link.isEmpty() || !url.isValid()) {
        qCCritical(lcSystemAction) << "SystemActionExecutor: invalid URL —" << link.size() << "chars";
        return;
    }
    // This also refuses a link with no scheme: "example.com" parses as a valid relative URL, but
    // its scheme is empty.
    if (!allowedUrlSchemes().contains(url.scheme(), Qt::CaseInsensitive)) {
        qCWarning(lcSystemAction).noquote()
            << "SystemActionExecutor: refused URL with scheme" << url.scheme();
        return;
    }
    if (!m_urlOpener.open(url, allowedUrlSchemes())) {
        qCWarning(lcSystemAction) << "SystemActionExecutor: the desktop did not open the URL";
        return;
    }
    qCInfo(lcSystemAction) << "SystemActionExecutor: opened URL," << link.size() << "chars";
}

QString SystemActionExecutor::refuseScript(const QString& script, const std::optional<QString>& appName)
{
    qCInfo(lcSystemAction).noquote() << "SystemActionExecutor: script for" << appName.value_or("unknown app")
                                     << "not run, AppleScript is not available here," << script.size()
                                     << "chars";
    qCDebug(lcSystemAction).noquote() << "SystemActionExecutor: script:\n" << script;
    return tr("Это действие недоступно в Linux.");
}
