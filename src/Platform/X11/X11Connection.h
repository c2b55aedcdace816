#pragma once

#include <QByteArray>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct _XDisplay;
union _XEvent;
class QSocketNotifier;
class StartupWarmUp;

// A private X connection to $DISPLAY (or the display given) that the desktop watchers of one thread
// share: the active window, the selection owners and the session probe ask the server through it
// instead of a connection each. It opens at the first display() (a display that cannot be opened is
// tried again at the next) and closes with it. The events it receives are read on the thread that
// added the first listener and handed to every listener, each picking out its own.
//
// The application's connection opens while the start goes on (openAhead()): its handshake and the
// questions about the server's extensions are a dozen round trips to the X server.
class X11Connection
{
public:
    // What the desktop watchers ask of the server before anything else: whether it offers XTEST
    // (synthetic input) and XInput 2 (key observation). A server's extensions do not change while it
    // runs, so they are asked once per connection.
    struct Extensions
    {
        bool xTest = false;
        bool xInput2 = false;
    };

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
    // Whether a connection to the display opens now (it is closed again at once).
    static bool canOpen(const QByteArray& displayName);
    ~X11Connection();

    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // Opens the connection and asks for the server's extensions on a thread of its own while the
    // caller goes on; the first display() or extensions() of the thread that uses the connection
    // waits until both are done. Called once the QApplication exists, on that thread.
    void openAhead();
    // The connection, opened now if it was not yet; null without a display.
    _XDisplay* display();
    // The server's extensions, asked now if they were not yet; nothing without a display.
    std::optional<Extensions> extensions();
    // The listener, which must be removed before it goes, hears every event from now on. Needs an
    // open connection.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

private:
    void finishAhead();
    void openLocked();
    void askExtensionsLocked();
    void dispatch();

    QByteArray m_displayName;
    std::unique_ptr<StartupWarmUp> m_ahead;
    std::mutex m_mutex;
    _XDisplay* m_display = nullptr;
    std::optional<Extensions> m_extensions;
    std::vector<Listener*> m_listeners;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
