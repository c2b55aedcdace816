#pragma once

#include <QObject>
#include <QString>

// The desktop's own binding of the application's global keys, where the desktop reports them
// itself (a Wayland session's global shortcuts): the desktop asks the user once, in its own dialog,
// and keeps the binding for the next starts. The first-run wizard's key step and the settings ask
// for it; nothing else shows the desktop's dialog. Main thread.
class ShortcutBinding : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        // The desktop holds no binding of the current keys yet: bind() asks the user.
        Unbound,
        // A session is being made, the desktop's bindings read, or the user asked.
        Binding,
        Bound,
        // The user or the desktop declined.
        Refused,
        // The desktop offers no global shortcuts (or its portal left).
        Unavailable,
        // The desktop did not answer in time: it is asked again after a pause.
        Unanswered,
    };
    Q_ENUM(State)

    using QObject::QObject;

    virtual State state() const = 0;
    // The push-to-talk key's trigger as the desktop names it once bound ("Control_R"); empty when
    // unknown.
    virtual QString trigger() const = 0;
    // Asks the desktop to bind the current keys, showing its dialog; while a session is still being
    // made or read, once it is. Nothing is asked when the desktop already holds them.
    virtual void bind() = 0;

Q_SIGNALS:
    void stateChanged(ShortcutBinding::State state);
};
