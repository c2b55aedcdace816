#pragma once

#include "Platform/KeyEventSource.h"

#include <QByteArray>

#include <atomic>
#include <thread>

// Observes keys through XInput2 raw key events selected on the root window. Raw events reach every
// client that asks for them without a grab, so the focused application keeps its keys. A thread
// of its own waits on a private X connection and hands each event to the owner's thread.
//
// Raw events carry no modifier state and the server may repeat a held key, so the thread keeps
// the set of keys that are down: a press of a key already down is marked as a repeat, and the
// held modifiers come from that set (seeded from the server's key map at start).
class X11KeyEventSource : public KeyEventSource
{
    Q_OBJECT

public:
    // An empty display name means $DISPLAY.
    explicit X11KeyEventSource(QByteArray displayName = {}, QObject* parent = nullptr);
    ~X11KeyEventSource() override;

protected:
    bool startListening() override;
    void stopListening() override;

private:
    void run(void* display, int xiOpcode, QByteArray initialKeys);

    QByteArray m_displayName;
    std::thread m_thread;
    int m_wakeFd = -1;
};
