#pragma once

#include "Core/Base/Result.h"
#include "Platform/AccessibleEvent.h"
#include "Platform/AccessibleObject.h"
#include "Platform/AccessibleSelection.h"
#include "Platform/AccessibleTree.h"

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Why a request to the accessibility layer brought no result.
enum class AccessibilityFailure
{
    // No accessibility bus could be reached.
    Unavailable,
    // The deadline passed before the request could run or while it ran, or an application it
    // asked did not answer.
    TimedOut,
    // The layer was destroyed before the request ran.
    ShutDown
};

// Reads other applications' accessibility trees (AT-SPI2 on Linux).
//
// Threading: the layer owns one thread of its own; everything that talks to the accessibility
// bus (the connection, every call, every event subscription) lives on it and nowhere else. The
// rest of the application, main thread included, only queues requests and receives futures; no
// call of this interface blocks or waits for the bus.
//
// Time limits: each request carries a deadline (now + its time limit). Requests run one after
// another in the order they were queued. A request whose deadline has passed before its turn
// comes is answered TimedOut without running; a running request waits for no answer beyond its
// deadline. An application that does not answer (frozen, stopped in a debugger) therefore delays
// only the requests that ask it, each by at most its time limit, and the request ends TimedOut.
//
// Every future finishes: with a result, with a failure, or with ShutDown when the layer is
// destroyed first. Results are set on the layer's thread; a continuation or coroutine that needs
// the main thread gets there through its own context (QCoro resumes on the awaiting thread).
class Accessibility : public QObject
{
    Q_OBJECT

public:
    template <typename T>
    using Reply = Result<T, AccessibilityFailure>;
    using Clock = std::chrono::steady_clock;

    // The time limit of the requests this interface makes itself.
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{1500};

    using QObject::QObject;

    // Runs `work` on the layer's thread with the tree of the bus, and hands its result back. The
    // work must only use the tree and values it owns; it must not touch objects of other threads.
    template <typename T>
    QFuture<Reply<T>> request(std::chrono::milliseconds timeLimit, std::function<T(AccessibleTree&)> work)
    {
        auto promise = std::make_shared<QPromise<Reply<T>>>();
        promise->start();
        QFuture<Reply<T>> future = promise->future();
        post(Request{Clock::now() + timeLimit,
                     [promise, work = std::move(work)](AccessibleTree* tree, AccessibilityFailure failure) {
                         promise->addResult(answer(tree, failure, work));
                         promise->finish();
                     }});
        return future;
    }

    // Whether the session's accessibility bus is switched on (toolkits only publish their trees
    // when it is). False when it could not be asked.
    virtual QFuture<bool> isBusEnabled();
    // The object that has the keyboard focus in an active window of the application with this
    // process id (of any application when it is 0), if any. Several applications can each hold
    // a window marked active; the caller names the one the window system has in front.
    virtual QFuture<std::optional<AccessibleObject>> focusedObject(qint64 processId);
    // The focused object's selected text, found the same way; Unavailable on any failure.
    virtual QFuture<AccessibleSelection> focusedSelection(qint64 processId);
    // Asks the applications to send the events of this AT-SPI name ("object:text-changed",
    // "object:state-changed", "window:activate") and emits objectEvent for each that arrives.
    QFuture<Reply<bool>> watchEvents(const QString& kind);

Q_SIGNALS:
    // Emitted on the layer's thread: connect it with a receiver that lives on another thread (the
    // call is then queued to it), never directly to code that is not thread-safe.
    void objectEvent(const AccessibleEvent& event);

protected:
    // One queued request: its deadline and the work, called once, on the layer's thread, with
    // the tree, or with no tree and the reason it will not run.
    struct Request
    {
        Clock::time_point deadline;
        std::function<void(AccessibleTree* tree, AccessibilityFailure failure)> run;
    };

    // Queues a request. Without an implementation of its own (a layer with no bus) every request
    // is answered Unavailable at once.
    virtual void post(Request request);

private:
    template <typename T>
    static Reply<T> answer(AccessibleTree* tree, AccessibilityFailure failure,
                           const std::function<T(AccessibleTree&)>& work)
    {
        if (!tree) {
            return makeError(failure);
        }
        T value = work(*tree);
        if (tree->timedOut()) {
            return makeError(AccessibilityFailure::TimedOut);
        }
        return value;
    }
};
