#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include <functional>

// One call of the desktop portal that answers through a Request object: the call returns the
// request's path at once and the answer comes later as its Response signal (0 granted, 1 refused
// by the user, 2 ended otherwise). The signal is subscribed to on the path the portal will use
// (derived from our unique bus name and a handle token of our own) before the call is sent, so an
// answer that comes quickly is not missed; a portal that answers with another path is followed
// there. A call the portal fails ends as response 2 with the error's text under "error".
class PortalRequest : public QObject
{
    Q_OBJECT

public:
    static constexpr uint kGranted = 0;
    static constexpr uint kCancelled = 1;
    static constexpr uint kFailed = 2;

    using Done = std::function<void(uint response, const QVariantMap& results)>;

    // `call`'s arguments are given without the trailing options map: the request adds `options`
    // with its handle token. `done` runs once, on `context`'s thread, unless context goes first.
    static void send(QDBusConnection bus, QDBusMessage call, QVariantMap options, QObject* context,
                     Done done);

    // A token for the portal's handle_token and session_handle_token options.
    static QString newToken();

    // A method of one of the portal's interfaces on its object.
    static QDBusMessage call(const QString& interface, const QString& method);
    // CreateSession of the interface; a granted answer carries the session's path as "session_handle".
    static void createSession(QDBusConnection bus, const QString& interface, QObject* context, Done done);
    // The session's path in a granted CreateSession answer (an object path, or a string from older
    // portals).
    static QString sessionHandle(const QVariantMap& results);
    // Ends a session the portal made (org.freedesktop.portal.Session.Close), without waiting.
    static void closeSession(const QDBusConnection& bus, const QString& session);

    static constexpr char kService[] = "org.freedesktop.portal.Desktop";
    static constexpr char kPath[] = "/org/freedesktop/portal/desktop";

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap& results);

private:
    PortalRequest(QDBusConnection bus, Done done, QObject* context);

    void follow(const QString& path);
    void finish(uint response, const QVariantMap& results);

    QDBusConnection m_bus;
    Done m_done;
    QString m_path;
    bool m_finished = false;
};
