#pragma once

#include <QByteArray>

#include <memory>
#include <mutex>
#include <vector>

struct _XDisplay;
union _XEvent;
class QSocketNotifier;

// A private X connection to $DISPLAY (or the display given) that the desktop watchers of one thread
// share: the active window, the selection owners and the session probe ask the server through it
// instead of a connection each. It opens at the first display() (a display that cannot be opened is
// tried again at the next) and closes with it. The events it receives are read on the thread that
// added the first listener and handed to every listener, each picking out its own.
class X11Connection
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // One event read from the connection, whichever listener it concerns.
        virtual void handleEvent(const _XEvent& event) = 0;
        // Every event read so far has been handed out: the listener reacts to what it noted. Round
        // trips made here may read further events, which are handed out in the next pass.
        virtual void eventsHandled() = 0;
    };

    // An empty display name means $DISPLAY.
    explicit X11Connection(QByteArray displayName = {});
    ~X11Connection();

    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // The connection, opened now if it was not yet; null without a display.
    _XDisplay* display();
    // The listener, which must be removed before it goes, hears every event from now on. Needs an
    // open connection.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

private:
    void dispatch();

    QByteArray m_displayName;
    std::mutex m_mutex;
    _XDisplay* m_display = nullptr;
    std::vector<Listener*> m_listeners;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
