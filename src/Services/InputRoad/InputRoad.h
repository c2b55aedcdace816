#pragma once

#include "Platform/DesktopInput.h"
#include "Platform/InputGrabs.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class PasteKeystrokePoster;

// The road of synthetic input into another application's window, taken once per action with its
// target: the window meant, the caller's stop and, where the caller knows more of the place than a
// window (a terminal's tab), its own test that the place still holds. Before every chunk of text,
// key combination, click, paste chord and Return (keys once any modifier keys the user holds are
// up), it asks in this order: the stop; the window still holds the keyboard (the active window, not
// another of the same application); no other client holds the keyboard grab (for a click, the
// pointer grab: a popup menu, of another program or of the application itself, holds one while
// the window manager's active window stays); the caller's place. The first that fails stops the
// action there: nothing more is typed, pressed, clicked or pasted, and the answer says how far it
// got. Once the target's owner is gone the road touches nothing more. Main thread.
class InputRoad
{
public:
    struct Platform
    {
        DesktopInput& desktop;
        InputGrabs& grabs;
    };

    using StopTest = std::function<bool()>;
    // Nothing while the place still holds the keys' target, else why it does not (for the log).
    using PlaceCheck = std::function<QCoro::Task<std::optional<QString>>()>;

    struct Target
    {
        // The application's process; 0 means whatever holds the focus (no front check).
        qint64 process = 0;
        // Its window meant, as the desktop's window list names it; 0 where the desktop lists no
        // window of the application (a native Wayland window): the process alone tells.
        unsigned long window = 0;
        StopTest stopped;
        PlaceCheck holds;
        // The object whose end ends the action: once it is gone the road touches nothing more.
        QPointer<QObject> owner;
    };

    // How long a window brought forward is waited for.
    struct FrontWait
    {
        std::chrono::milliseconds poll{40};
        int polls = 25;
    };

    enum class Result
    {
        Done,
        Stopped,
        // The window lost the keyboard, or the place went.
        NotFront,
        // Another client holds the keyboard's (for a click, the pointer's) grab.
        Grabbed,
        // The keyboard has no key for a character or a key.
        NoKey,
    };

    // What the input of a step needs free: the keyboard's grab, the pointer's, or neither (the
    // pointer moving while the action's own button is down, whose implicit grab is the target's).
    enum class Needs
    {
        Keyboard,
        Pointer,
        Nothing,
    };

    struct Typed
    {
        Result result = Result::Done;
        // UTF-16 units of the text typed before it ended.
        qsizetype units = 0;
    };

    InputRoad(Platform platform, Target target);

    // The checks alone, for input the caller sends another way (an outside tool's command).
    QCoro::Task<Result> check(Needs needs = Needs::Keyboard);
    // The text, 16 UTF-16 units a chunk (a surrogate pair never split), each chunk on the keys
    // the keyboard maps for it, `afterChunk` between chunks.
    QCoro::Task<Typed> type(QString text, std::chrono::milliseconds afterChunk);
    // One key combination (DesktopInput::pressKeys), and the Return key.
    QCoro::Task<Result> press(QList<unsigned long> modifiers, unsigned long keysym);
    QCoro::Task<Result> pressReturn();
    // `count` clicks of the button at the point.
    QCoro::Task<Result> click(QPoint at, DesktopInput::Button button, int count);
    // The desktop's paste chord through `poster`, whose keys wait for its own held modifiers.
    QCoro::Task<Result> paste(PasteKeystrokePoster& poster);

    // Activates the target's window and waits until it holds the keyboard and the place holds;
    // false when it did not within the wait, or on a stop.
    QCoro::Task<bool> bringForward(std::chrono::milliseconds settle, FrontWait wait);
    // Whether the target's window holds the keyboard now.
    bool holdsFront();

    // Asks `ready` a poll apart until it answers true (true), the polls are spent or `stopped`
    // answers true (false). Every wait for a window to come forward is this one.
    static QCoro::Task<bool> waitUntil(std::function<QCoro::Task<bool>()> ready, StopTest stopped,
                                       FrontWait wait);

private:
    bool gone() const { return m_owned && !m_target.owner; }
    bool isStopped() const;
    QCoro::Task<bool> modifiersUp(std::function<HeldModifiers()> look);
    QCoro::Task<Result> checked(Needs needs);
    bool grabbed(Needs needs);

    Platform m_platform;
    Target m_target;
    bool m_owned;
};
