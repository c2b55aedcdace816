#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <deque>
#include <functional>

// The application's synthetic pastes take turns: a dictation's paste and a text typed into a coding
// agent's terminal each put their own text on the clipboard, move the keyboard focus or post keys,
// and the send puts the user's clipboard back afterwards. Two of them at once would paste each
// other's text or save one's text as the user's and restore that. Whoever pastes takes a turn
// here first and holds it until the target has read the clipboard (and the user's text is back).
// Turns are handed out in the order they were asked for, always from the event loop, never inside
// the call that asks. Main thread.
class ClipboardTurns : public QObject
{
    Q_OBJECT

public:
    // One turn; it ends when end() is called or the object goes, whichever comes first.
    class Turn
    {
    public:
        Turn() = default;
        Turn(Turn&& other) noexcept : m_owner(std::exchange(other.m_owner, nullptr)) {}
        Turn& operator=(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() { end(); }

        void end();
        bool isHeld() const { return m_owner != nullptr; }

    private:
        friend class ClipboardTurns;
        explicit Turn(ClipboardTurns* owner) : m_owner(owner) {}

        QPointer<ClipboardTurns> m_owner;
    };

    using QObject::QObject;

    // Runs `work` with the turn once every turn asked for earlier has ended.
    void queue(std::function<void(Turn turn)> work);
    // The same for a coroutine: resumes it, holding the turn, when its turn comes.
    QCoro::Task<Turn> take();

    // Whether a turn is held now.
    bool isBusy() const { return m_busy; }

private:
    struct Awaiter;

    void release();
    void scheduleNext();
    void startNext();

    bool m_busy = false;
    bool m_scheduled = false;
    std::deque<std::function<void(Turn)>> m_waiting;
};
