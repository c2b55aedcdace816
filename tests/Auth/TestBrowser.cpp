/*
 * Plays the browser's part in a sign-in over real HTTP: signIn() fetches the authorisation URL,
 * reads the Location header without following it, and hands the target to a short-lived second
 * AppDelegate that shares the instance bus and the preferences.
 */
#include "TestBrowser.h"

#include "App/AppDelegate.h"
#include "App/AppURLRouter.h"
#include "Core/NotificationCenter.h"
#include "Platform/Fake/FakeInstanceChannel.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <memory>

TestBrowser::TestBrowser(FakeInstanceBus& bus, UserDefaults& defaults, QString scheme)
    : m_bus(bus), m_defaults(defaults), m_scheme(std::move(scheme))
{}

std::optional<QUrl> TestBrowser::follow(const QUrl& url) const
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    // If redirects were followed, the manager would go on to the target itself and the Location
    // header needed here would be gone.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // The spy sees only signals sent after it was made, so a reply already finished would
    // otherwise cost the full ten seconds.
    if (!reply->isFinished() && !finished.wait(10000)) {
        return std::nullopt;
    }
    const QByteArray location = reply->rawHeader("Location");
    if (location.isEmpty()) {
        return std::nullopt;
    }
    return QUrl::fromEncoded(location, QUrl::StrictMode);
}

void TestBrowser::launch(const QUrl& url) const
{
    // The second process: its own channel, router and delegate. It finds the name taken and
    // forwards the URL to the first instance.
    FakeInstanceChannel channel(m_bus);
    NotificationCenter notifications;
    AppURLRouter router(notifications);
    AppDelegate secondProcess(channel, router, m_defaults, m_scheme);
    secondProcess.willFinishLaunching();
    // FullyEncoded keeps the percent escapes, so query values arrive as the redirect carried them.
    secondProcess.open({url.toString(QUrl::FullyEncoded)});
}

bool TestBrowser::signIn(const QUrl& authorizationUrl) const
{
    const auto redirect = follow(authorizationUrl);
    if (!redirect) {
        return false;
    }
    launch(*redirect);
    return true;
}
