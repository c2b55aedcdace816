#include "Services/TextTransform/SystemActionExecutor.h"

#include "Core/Base/LogCategory.h"
#include "Platform/UrlOpener.h"

#include <QTimer>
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
    const QUrl url(link, QUrl::StrictMode);
    if (link.isEmpty() || !url.isValid()) {
        qCCritical(lcSystemAction) << "SystemActionExecutor: invalid URL —" << link.size() << "chars";
        return;
    }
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

void SystemActionExecutor::runAppleScript(const QString& script, const std::optional<QString>& appName,
                                          Failure onFailure)
{
    if (script.isEmpty()) {
        return;
    }
    qCInfo(lcSystemAction).noquote() << "SystemActionExecutor: script for" << appName.value_or("unknown app")
                                     << "not run, AppleScript is not available here," << script.size()
                                     << "chars";
    qCDebug(lcSystemAction).noquote() << "SystemActionExecutor: script:\n" << script;
    if (!onFailure) {
        return;
    }
    QTimer::singleShot(0, this, [onFailure = std::move(onFailure)] {
        onFailure(QString::fromUtf8(kScriptUnavailableMessage));
    });
}
