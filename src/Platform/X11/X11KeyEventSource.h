#pragma once

#include "Platform/KeyEventSource.h"

#include <QByteArray>

class SyntheticKeyLedger;

#include <atomic>
#include <thread>

// Observes keys through XInput2 raw key events selected on the root window. Raw events reach every
// client that asks for them without a grab, so the focused application keeps its keys. A thread
// of its own waits on a private X connection and hands each event to the owner's thread.
//
// Raw events carry no modifier state and the server may repeat a held key, so the thread keeps
// the set of keys that are down: a press of a key already down is marked as a repeat, and the
// held modifiers come from that set (seeded from the server's key map at start).
//
// Keys this application types itself through XTEST are not the user's: an event whose source is an
// XTEST device (the server marks them with the "XTEST Device" property; the list is read again when
// devices come and go) and that the ledger has on record is dropped, and it leaves the set of held
// keys as it was. Events of real keyboards always pass.
class X11KeyEventSource : public KeyEventSource
{
    Q_OBJECT

public:
    // An empty display name means $DISPLAY. The ledger, when given, must outlive the source.
    explicit X11KeyEventSource(QByteArray displayName = {}, SyntheticKeyLedger* ledger = nullptr,
                               QObject* parent = nullptr);
    ~X11KeyEventSource() override;

protected:
    bool startListening() override;
    void stopListening() override;

private:
    void run(void* display, int xiOpcode, QByteArray initialKeys);
    bool isOwnSyntheticKey(bool fromSyntheticDevice, int x11Code, bool pressed) const;

    QByteArray m_displayName;
    SyntheticKeyLedger* m_ledger = nullptr;
    std::thread m_thread;
    int m_wakeFd = -1;
};
