#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class NotificationCenter;

// Turns a URL of the application's own scheme into an in-process notification:
//   <scheme>://m/<token>[/...]  -> "io.kestro.openSharedMeeting" with the token, which also waits
//                                   in pendingSharedToken() until the secretary takes it;
//   anything else               -> "io.kestro.oauthCallback" with the URL (the sign-in redirect).
// Callers pass only URLs of the application's scheme. Main thread only.
class AppURLRouter
{
public:
    explicit AppURLRouter(NotificationCenter& center);

    void route(const QUrl& url);

    std::optional<QString> pendingSharedToken() const { return m_pendingSharedToken; }
    // Reads the pending token and clears it.
    std::optional<QString> takePendingSharedToken();

private:
    NotificationCenter& m_center;
    std::optional<QString> m_pendingSharedToken;
};
