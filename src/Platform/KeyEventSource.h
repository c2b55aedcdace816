#pragma once

#include "Platform/KeyEvent.h"

#include <QObject>

#include <optional>

// Observes key presses and releases in every application of the session without grabbing any
// key, so the focused application still receives them. Events arrive on the thread that owns
// this object, in the order they happened.
//
// Several users may share one source: each acquire() is balanced by one release(); the source
// listens while at least one acquisition is open.
class KeyEventSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Returns false when the session offers no way to observe keys; the acquisition still counts
    // and must be released. A source that does not listen tries again at each acquisition: the
    // session may show the keys by now (a permission granted, the desktop's portal come).
    bool acquire()
    {
        ++m_users;
        if (!m_listening) {
            setListening(startListening());
        }
        return m_listening;
    }

    void release()
    {
        if (m_users == 0 || --m_users > 0) {
            return;
        }
        if (m_listening) {
            stopListening();
        }
        setListening(false);
    }

    bool isListening() const { return m_listening; }

    // The modifier flags (ModifierKeyMapping) of the modifier keys the user holds down now, as far
    // as this source sees them; none where it cannot tell (while it does not listen, or where the
    // desktop shows it the keys of its own shortcuts alone).
    virtual std::optional<quint32> heldModifiers() const { return std::nullopt; }

Q_SIGNALS:
    void keyEvent(const KeyEvent& event);
    // The source began or stopped listening.
    void listeningChanged(bool listening);

protected:
    virtual bool startListening() = 0;
    virtual void stopListening() = 0;

private:
    void setListening(bool listening)
    {
        if (listening == m_listening) {
            return;
        }
        m_listening = listening;
        Q_EMIT listeningChanged(listening);
    }

    int m_users = 0;
    bool m_listening = false;
};
