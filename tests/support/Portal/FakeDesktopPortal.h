#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

// org.freedesktop.portal.Desktop on the session bus, answering as a test tells it: the interfaces
// it offers and their versions, the global shortcuts it binds or refuses (and remembers for the
// next sessions, as desktops do), the presses and releases it reports, the keys a remote desktop
// session is sent, the screen cast's stream and the PipeWire remote behind it. Every request
// answers by a Response signal on the request's path, after the call's reply, as the real portal
// does. The desktop's own ends are played by closeSession() (the Session's Closed signal) and
// vanish() (the portal's name goes away). Calls are answered on a thread of its own, so a client
// that waits for an answer gets one; the state is guarded.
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
    // As a desktop whose dialog never shows: the requests of `method` are taken (the call is
    // replied to with the request's path) and never answered, until answerAgain(method).
    void neverAnswer(const QString& method);
    void answerAgain(const QString& method);

    // Every session made (a remote desktop's once started), in turn, and those the client closed.
    QStringList sessions() const;
    QStringList closedSessions() const;
    // The newest session neither the client nor the desktop has closed; empty without one.
    QString currentSession() const;
    // The desktop ends the current session: its Closed signal. Keys sent to it later are refused
    // ("Invalid session"), as the portal refuses them for a session it no longer knows.
    void closeSession();

    // GlobalShortcuts: what BindShortcuts asked for, each call in turn.
    QList<QList<Shortcut>> bindCalls() const;
    // As KDE Plasma 5.27's portal answers: BindShortcuts is granted at once with no shortcut in
    // the answer and binds nothing (it only opens the desktop's shortcut settings).
    void bindNothing();
    // As GNOME 48's portal answers: BindShortcuts fails at once (response 2, no shortcut) for a
    // program that did not register its application id first.
    void bindOnlyNamedApplications();
    // As GNOME 48.0's portal answers a binding it made: ShortcutsChanged with the bound keys, then
    // the request's Response 2 whose results still name them; ListShortcuts answers 0 with them.
    void answerBoundShortcutsAsFailed();
    // As GNOME 48's portal lists: ListShortcuts names only what BindShortcuts bound in the same
    // session, none of an earlier run's (BindShortcuts binds those again without asking).
    void listOnlyTheSessionsBindings();
    // The host registry (org.freedesktop.host.portal.Registry, offered with a version like the
    // other interfaces): Register succeeds for an application whose desktop entry is installed and
    // fails with "Could not register app ID: App info not found for '<id>'" otherwise, as
    // xdg-desktop-portal 1.20 answers.
    void install(const QString& application);
    // The application ids registered, one per connection.
    QStringList registeredApplications() const;
    // The desktop holds these shortcuts bound from an earlier run, as ListShortcuts answers.
    void remember(const QList<Shortcut>& shortcuts);
    // Reports a press or a release of a bound shortcut in the newest session.
    void activate(const QString& id);
    void deactivate(const QString& id);

    // RemoteDesktop: the session's calls in turn (CreateSession, SelectDevices, Start; not the keys),
    // and the parent window each Start named.
    QStringList remoteDesktopCalls() const;
    QStringList remoteDesktopParentWindows() const;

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
    // As a busy xdg-desktop-portal, which handles every call on a thread of its own: the answers
    // to keys are held from now on, and answerHeldKey() lets the oldest go, as an error when
    // `refused` (as the portal answers a key of a session it no longer allows).
    void holdKeyAnswers();
    void answerHeldKey(bool refused = false);
    // Every Start grants the keyboard and answers a new restore token: "token-1", "token-2", ...

    // ScreenCast: every granted Start hands back this one stream and a new restore token
    // ("restore-1", "restore-2", ...); OpenPipeWireRemote connects to the socket the test names and
    // fails without one.
    struct Stream
    {
        quint32 nodeId = 0;
        QSize size;
        // 1 a monitor, 2 a window.
        uint sourceType = 1;
    };
    void setStream(const Stream& stream);
    // AvailableCursorModes: 1 hidden, 2 embedded in the pictures, 4 as metadata.
    void setCursorModes(uint modes);
    void setPipeWireSocket(const QString& path);
    // The options of every SelectSources call, in turn.
    QList<QVariantMap> selectSourcesCalls() const;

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
    bool handleRegistry(const QDBusMessage& message);
    // Whether the connection may bind shortcuts: it registered an application id, or the desktop
    // does not ask for one.
    bool named(const QString& sender) const;
    bool handleRemoteDesktop(const QDBusMessage& message);
    bool handleScreenCast(const QDBusMessage& message);
    // CreateSession's answer; a granted session made `listed` goes into sessions() at once.
    void createSession(const QDBusMessage& message, const QVariantMap& options, uint response, bool listed);
    // SelectDevices' or SelectSources' answer, its options kept in `calls`.
    void select(const QDBusMessage& message, const QVariantMap& options, uint response,
                QList<QVariantMap>& calls);
    void openPipeWireRemote(const QDBusMessage& message);
    QVariantMap screenCastStarted();
    bool offers(const QString& interface) const;
    void sendShortcutSignal(const char* name, const QString& id);

    QThread m_thread;
    QDBusConnection m_connection;
    bool m_registered = false;
    mutable QMutex m_mutex;
    QHash<QString, uint> m_versions;
    QHash<QString, QList<uint>> m_answers;
    QSet<QString> m_unanswered;
    QList<QList<Shortcut>> m_bindCalls;
    // What the desktop holds bound for the application, across sessions.
    QList<Shortcut> m_remembered;
    bool m_bindsNothing = false;
    bool m_bindsOnlyNamed = false;
    bool m_failsBound = false;
    bool m_listsSessionOnly = false;
    // What BindShortcuts bound, by session.
    QHash<QString, QList<Shortcut>> m_sessionBound;
    QStringList m_installed;
    // Application ids by the unique name of the connection that registered them.
    QHash<QString, QString> m_applications;
    QStringList m_sessions;
    QStringList m_closed;
    // The sessions the desktop closed.
    QStringList m_ended;
    QList<QVariantMap> m_selectDevices;
    QList<Key> m_keys;
    bool m_holdsKeyAnswers = false;
    QList<QDBusMessage> m_heldKeys;
    int m_tokens = 0;
    Stream m_stream;
    uint m_cursorModes = 7;
    QString m_pipeWireSocket;
    QList<QVariantMap> m_selectSources;
    QStringList m_remoteDesktopCalls;
    QStringList m_remoteDesktopParents;
};
