#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

// org.freedesktop.portal.Desktop on the session bus, answering as a test tells it: the interfaces
// it offers and their versions, the global shortcuts it binds or refuses (and remembers for the
// next sessions, as desktops do), the presses and releases it reports. Every request answers by a
// Response signal on the request's path, after the call's reply, as the real portal does. Calls are
// answered on a thread of its own, so a client that waits for an answer gets one; the state is
// guarded.
class FakeDesktopPortal : public QDBusVirtualObject
{
    Q_OBJECT

public:
    struct Shortcut
    {
        QString id;
        QString description;
        QString preferredTrigger;
    };

    // Registers on a connection of its own; false when another portal already holds the name.
    explicit FakeDesktopPortal(QHash<QString, uint> versions);
    ~FakeDesktopPortal() override;

    bool isRegistered() const { return m_registered; }
    // Gives up the name, as a portal that ends does.
    void vanish();
    // Takes the name again.
    bool reappear();

    // Responses to the next requests of a method: 0 granted, 1 cancelled, 2 failed.
    void answer(const QString& method, uint response);

    // GlobalShortcuts: what BindShortcuts asked for, each call in turn.
    QList<QList<Shortcut>> bindCalls() const;
    QStringList sessions() const;
    QStringList closedSessions() const;
    // Reports a press or a release of a bound shortcut in the newest session.
    void activate(const QString& id);
    void deactivate(const QString& id);

    // RemoteDesktop: the options of each SelectDevices call, and the keys sent, in order.
    struct Key
    {
        // "keycode" or "keysym".
        QString kind;
        qint32 key = 0;
        uint state = 0;

        bool operator==(const Key&) const = default;
    };
    QList<QVariantMap> selectDevicesCalls() const;
    QList<Key> keys() const;
    // Every Start grants the keyboard and answers a new restore token: "token-1", "token-2", ...

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    static constexpr char kConnection[] = "kestro-fake-portal";

private:
    void respond(const QDBusMessage& message, const QString& requestPath, uint response,
                 const QVariantMap& results);
    QString requestPath(const QDBusMessage& message, const QVariantMap& options) const;
    QString sessionPath(const QDBusMessage& message, const QVariantMap& options) const;
    uint nextResponse(const QString& method);
    bool handleProperties(const QDBusMessage& message);
    bool handleGlobalShortcuts(const QDBusMessage& message);
    bool handleRemoteDesktop(const QDBusMessage& message);
    void sendShortcutSignal(const char* name, const QString& id);

    QThread m_thread;
    QDBusConnection m_connection;
    bool m_registered = false;
    mutable QMutex m_mutex;
    QHash<QString, uint> m_versions;
    QHash<QString, QList<uint>> m_answers;
    QList<QList<Shortcut>> m_bindCalls;
    // What the desktop holds bound for the application, across sessions.
    QList<Shortcut> m_remembered;
    QStringList m_sessions;
    QStringList m_closed;
    QList<QVariantMap> m_selectDevices;
    QList<Key> m_keys;
    int m_tokens = 0;
};
