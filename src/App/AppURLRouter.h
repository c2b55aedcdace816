#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class NotificationCenter;

// Turns a URL of the application's own scheme into an in-process notification:
//   <scheme>://m/<token>[/...]  -> "io.kestro.openSharedMeeting" with the token, which also waits
//                                   in pendingSharedToken() until the secretary takes it;
//   anything else               -> "io.kestro.oauthCallback" with the URL (the sign-in redirect).
// Callers pass only URLs of the application's scheme, as they were written: the host "m" is
// compared as written, case and all, and QUrl keeps hosts in lower case. Main thread only.
class AppURLRouter
{
public:
    explicit AppURLRouter(NotificationCenter& center);

    void route(const QString& written);

    std::optional<QString> pendingSharedToken() const { return m_pendingSharedToken; }
    // Reads the pending token and clears it.
    std::optional<QString> takePendingSharedToken();

private:
    NotificationCenter& m_center;
    std::optional<QString> m_pendingSharedToken;
};
