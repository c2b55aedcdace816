#pragma once

#include "Platform/KeyEventSource.h"
#include "Platform/Wayland/PortalRequest.h"
#include "Platform/Wayland/PortalShortcut.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <chrono>

class QDBusServiceWatcher;

// Observes the push-to-talk key (and the other keys it is given) in every application of a Wayland
// session through the desktop portal's global shortcuts (org.freedesktop.portal.GlobalShortcuts):
// a shortcut session is made and the desktop asked which of them it holds from an earlier start
// (ListShortcuts). The desktop's binding dialog (BindShortcuts) is shown only when bind() asks for
// it, or when keys that were bound change; until then the source is Unbound and reports nothing. The
// desktop reports a shortcut's press as Activated and its release as Deactivated; each becomes the
// shortcut's key event, with its modifiers held. A second Activated without a release is a repeat.
//
// The desktop keeps the keys of a bound shortcut from the focused application. A refusal, a portal
// that is missing or goes away are reported through state(); shortcuts down when the portal goes
// are released, and a portal that comes back is asked again. Every request waits a bounded time
// for the desktop's answer (Waits): one that never comes ends the session, reports Unanswered and
// starts over after a pause that doubles with each attempt left unanswered. Main thread.
class UserDefaults;

class PortalShortcutKeySource : public KeyEventSource
{
    Q_OBJECT

public:
    enum class State
    {
        Idle,
        // The session is being made, the desktop's shortcuts read or bound (it may be asking the user).
        Binding,
        // The desktop holds not every one of the keys: bind() asks it to.
        Unbound,
        Bound,
        // The user or the desktop declined the session or the binding, or the desktop granted the
        // binding without binding our shortcuts.
        Refused,
        // No portal with global shortcuts on the session bus.
        Unavailable,
        // The desktop did not answer a request in time: asked again after a pause.
        Unanswered,
    };
    Q_ENUM(State)

    // How long the desktop's answers are waited for, and the pauses before asking again.
    struct Waits
    {
        // Making the session and reading its bindings, which the desktop answers at once.
        std::chrono::milliseconds session{10'000};
        // Binding the keys, which may wait for the user in the desktop's dialog.
        std::chrono::milliseconds binding{120'000};
        // The pause after the first attempt left unanswered, doubled after each further one.
        std::chrono::milliseconds firstRetry{5'000};
        std::chrono::milliseconds longestRetry{300'000};
    };

    // With `defaults`, the source keeps there that the user had the desktop bind the keys: a later
    // start whose desktop lists none of them (GNOME lists only what the running session bound)
    // binds them again at once, which such a desktop does without a dialog for keys it knows; and
    // that the user declined the desktop's dialog, which bindUnlessDeclined() then does not show.
    explicit PortalShortcutKeySource(QDBusConnection bus, UserDefaults* defaults = nullptr,
                                     QObject* parent = nullptr);
    ~PortalShortcutKeySource() override;

    // The keys to observe. Changing them while listening reads the desktop's bindings again, and
    // binds the new keys when the old ones were bound.
    void setShortcuts(const QList<PortalShortcut>& shortcuts);
    const QList<PortalShortcut>& shortcuts() const { return m_shortcuts; }
    // Asks the desktop to bind the keys it does not hold yet (its dialog), at once or as soon as
    // the session is made and read; nothing when every key is bound.
    void bind();
    // The same at the start of a user whose setup is complete, the desktop's dialog being the
    // consent; nothing when the user declined that dialog before (until the user asks again).
    void bindUnlessDeclined();

    State state() const { return m_state; }
    void setWaits(const Waits& waits)
    {
        m_waits = waits;
        m_nextRetry = waits.firstRetry;
    }
    // The triggers the desktop reported for the bound shortcuts, by shortcut id.
    QHash<QString, QString> triggers() const { return m_triggers; }

Q_SIGNALS:
    void stateChanged(PortalShortcutKeySource::State state);

protected:
    bool startListening() override;
    void stopListening() override;

private Q_SLOTS:
    void onActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                     const QVariantMap& options);
    void onDeactivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                       const QVariantMap& options);

private:
    void setState(State state);
    void createSession();
    void listShortcuts();
    void bindShortcuts();
    // Whether the desktop's answer holds every one of our shortcuts.
    bool holdsEvery(const QHash<QString, QString>& bound) const;
    // Binds the keys when asked to, else waits Unbound for bind().
    void bindOrWait();
    // Bound through the desktop or declined by the user, kept in the defaults.
    void setBoundOnce(bool bound);
    // A binding the desktop did not grant: bound after all when the desktop lists every key.
    void confirmFailedBinding(uint response, const QVariantMap& results);
    void sessionRefused(uint response, const QVariantMap& results, const char* step);
    // Starts waiting `limit` for the answer to a request about to be sent; the answer handed to
    // `done` ends the wait.
    PortalRequest::Done awaited(std::chrono::milliseconds limit, PortalRequest::Done done);
    void answerMissed();
    void portalGone();
    void closeSession();
    void releaseHeldShortcuts();
    const PortalShortcut* shortcut(const QString& id) const;
    void connectSignals(bool connect);

    QDBusConnection m_bus;
    QList<PortalShortcut> m_shortcuts;
    State m_state = State::Idle;
    QString m_session;
    QHash<QString, QString> m_triggers;
    QSet<QString> m_down;
    // The desktop is to be asked once the session's bindings are read.
    bool m_bindWanted = false;
    UserDefaults* m_defaults = nullptr;
    QDBusServiceWatcher* m_watcher = nullptr;
    // Parent of the requests in flight: a session given up drops their answers with it.
    QPointer<QObject> m_requests;
    Waits m_waits;
    QTimer m_answerWait;
    // The request waited for binds the keys: the next attempt binds them again.
    bool m_awaitingBinding = false;
    QTimer m_retry;
    std::chrono::milliseconds m_nextRetry = m_waits.firstRetry;
};
