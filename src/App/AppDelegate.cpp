#include "App/AppDelegate.h"

#include "App/AppURLRouter.h"
#include "Core/Base/LogCategory.h"
#include "Core/DockVisibilityService.h"
#include "Platform/InstanceChannel.h"
#include "Shared/Components/System/MainWindowChrome.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>

KESTRO_LOGGING_CATEGORY(lcDelegate, "AppDelegate")

namespace {

QPointer<AppDelegate> g_shared;

} // namespace

AppDelegate::AppDelegate(InstanceChannel& channel, AppURLRouter& router, UserDefaults& defaults,
                         QString scheme, QObject* parent)
    : QObject(parent), m_channel(channel), m_router(router), m_defaults(defaults), m_scheme(std::move(scheme))
{
    g_shared = this;
}

AppDelegate::~AppDelegate() = default;

AppDelegate* AppDelegate::shared()
{
    return g_shared;
}

void AppDelegate::willFinishLaunching()
{
    m_isDuplicate = !m_channel.claim();
    if (m_isDuplicate) {
        return;
    }
    connect(&m_channel, &InstanceChannel::urlForwarded, this, &AppDelegate::receiveForwarded);
    connect(&m_channel, &InstanceChannel::activationRequested, this, &AppDelegate::openMainWindow);
}

bool AppDelegate::open(const QStringList& urls)
{
    if (!urls.isEmpty()) {
        QStringList shown;
        for (const QString& text : urls) {
            shown << redacted(QUrl(text));
        }
        qCInfo(lcDelegate).noquote() << "open urls called with [" + shown.join(QStringLiteral(", ")) + ']';
    }
    if (m_isDuplicate) {
        m_exitCode = handOver(m_channel, urls, m_scheme);
        return false;
    }
    for (const QString& text : urls) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && isOwnScheme(url, m_scheme)) {
            m_router.route(text);
        }
    }
    return true;
}

// Every URL of the scheme goes, or the request to come forward when there is none; what finds no
// first instance is said on the terminal with the way to reach it, and the process fails.
int AppDelegate::handOver(InstanceChannel& channel, const QStringList& urls, const QString& scheme)
{
    bool delivered = true;
    for (const QString& text : urls) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || !isOwnScheme(url, scheme)) {
            continue;
        }
        if (!channel.forwardUrl(text)) {
            qCWarning(lcDelegate) << "No running instance took the URL" << redacted(url);
            delivered = false;
        }
    }
    if (urls.isEmpty() && !channel.requestActivation()) {
        qCWarning(lcDelegate) << "The running instance did not answer the activation request";
        delivered = false;
    }
    if (delivered) {
        return 0;
    }
    std::fputs(channel.unreachableNote().toLocal8Bit().constData(), stderr);
    return 1;
}

void AppDelegate::didFinishLaunching()
{
    // The interface is designed for the light appearance only, whatever the desktop's theme.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    DockVisibilityService::applyCurrent(m_defaults);
    scheduleChromeRefresh();
    MainWindowChrome::applyOnActivation(this);
}

// Windows that appear just after launch get the look too: it is applied again a few times in the
// first moments, and to every window that becomes active from then on.
void AppDelegate::scheduleChromeRefresh()
{
    for (const int delayMs : {0, 50, 200, 600}) {
        QTimer::singleShot(delayMs, this, [] { MainWindowChrome::applyToAllAppWindows(); });
    }
}

void AppDelegate::openMainWindow()
{
    Q_EMIT mainWindowRequested();
}

QString AppDelegate::redacted(const QUrl& url)
{
    // A shared meeting's link carries its access token as the path: only its length is logged.
    if (url.host(QUrl::FullyDecoded) == QLatin1String("m") && url.path().size() > 1) {
        QUrl shortened = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
        shortened.setPath(QString());
        return shortened.toString() + QStringLiteral("/<%1 characters>").arg(url.path().size() - 1);
    }
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

void AppDelegate::receiveForwarded(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    // The text comes from another process: only well-formed URLs of our own scheme are routed.
    if (!url.isValid() || !isOwnScheme(url, m_scheme)) {
        qCWarning(lcDelegate) << "Ignored a forwarded text that is not a URL of the application's scheme";
        return;
    }
    qCInfo(lcDelegate).noquote() << QStringLiteral("получен URL от дубликата → ") + redacted(url);
    m_router.route(text);
}

bool AppDelegate::isOwnScheme(const QUrl& url, const QString& scheme)
{
    // A URL's scheme is case-insensitive and QUrl keeps it in lower case, whatever the settings say.
    return !url.scheme().isEmpty() && url.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
}
