#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>

#include <functional>

class UserDefaults;

// The keyboard of a remote desktop session of the desktop portal (org.freedesktop.portal.RemoteDesktop):
// keys typed into the focused application of a Wayland session, native windows included. The
// session is started once (CreateSession, SelectDevices for the keyboard with persist_mode 2,
// Start): the desktop asks the user the first time, and the restore token it answers with is kept
// in the preferences, so later starts are granted without asking again. Keys go by their evdev key
// code (NotifyKeyboardKeycode: chords such as the paste keys) or by keysym (NotifyKeyboardKeysym:
// text, whatever the keyboard layout). The portal handles every call on a thread of its own, so two
// keys in flight could reach the desktop in either order (a release overtaken by its press leaves
// the key down, and the desktop repeats it): each key is sent once the portal has answered the one
// before. A refusal, a portal that is missing or goes away, or a session the desktop closes end the
// session and are reported through state(). Main thread.
class RemoteDesktopKeyboard : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Idle,
        // The session is being made (the desktop may be asking the user).
        Starting,
        Started,
        // The user or the desktop declined.
        Refused,
        Unavailable,
    };
    Q_ENUM(State)

    static constexpr char kRestoreTokenKey[] = "remoteDesktopRestoreToken";

    RemoteDesktopKeyboard(QDBusConnection bus, UserDefaults& defaults, QObject* parent = nullptr);
    ~RemoteDesktopKeyboard() override;

    // Makes and starts the session unless one is started or starting. `parentWindow` names the
    // application's window the desktop's question belongs to, as the portal names windows ("x11:"
    // and the X window's id in hexadecimal); empty for none.
    void start(const QString& parentWindow = QString());
    State state() const { return m_state; }
    bool isStarted() const { return m_state == State::Started; }

    // Nothing is sent while the session is not started.
    void keycode(quint16 keyCode, bool pressed);
    void keysym(quint32 keysym, bool pressed);

Q_SIGNALS:
    void stateChanged(RemoteDesktopKeyboard::State state);

private Q_SLOTS:
    // The desktop ended the session (its Closed signal).
    void sessionClosed();

private:
    void setState(State state);
    void selectDevices();
    void startSession();
    void declined(uint response, const QVariantMap& results, const char* step);
    void portalGone();
    // Follows the session's Closed signal; forgetSession() stops following it.
    void followSession(const QString& session);
    void forgetSession();
    void notify(const char* method, qint32 key, bool pressed);
    void sendNextKey();

    QDBusConnection m_bus;
    UserDefaults& m_defaults;
    QString m_parentWindow;
    State m_state = State::Idle;
    QString m_session;
    QPointer<QObject> m_requests;
    // Keys not yet sent, and whether the portal has yet to answer the last one sent.
    QQueue<QDBusMessage> m_keys;
    bool m_keyInFlight = false;
    bool m_keyFailed = false;
};
