#pragma once

#include <QtGlobal>

#include <chrono>
#include <deque>
#include <mutex>

// The keys this application types itself (the paste and copy shortcuts, the modifiers let go of
// before them), so the key observer never takes them for the user's: a push-to-talk Ctrl must not
// start or stop a dictation when Ctrl+C is typed for it. The typing side records each synthetic
// press and release just before it sends it; the observer, for every event that came from a
// synthetic-input device, takes the oldest matching record and drops the event. Events of real
// keyboards are never matched, nor synthetic events of other programs (a test driver, a remote
// desktop) unless they coincide with ours in key and direction.
//
// A record the observer never sees is forgotten: all of them when the observer starts listening
// (what was typed before that was never delivered to it; the typing side waits until the X server
// has taken its keys), and any other after kLifetime, so none can swallow a later event of the
// user's. Safe to use from any thread.
class SyntheticKeyLedger
{
public:
    static constexpr std::chrono::milliseconds kLifetime{3000};

    // keyCode is a Linux key code (evdev numbering).
    void record(quint16 keyCode, bool pressed);
    // Whether a synthetic event of this key and direction was recorded and not yet taken; takes it.
    bool take(quint16 keyCode, bool pressed);
    // Forgets every record: called when the observer starts listening.
    void forgetAll();

private:
    struct Entry
    {
        quint16 keyCode;
        bool pressed;
        std::chrono::steady_clock::time_point recordedAt;
    };

    void forgetExpired(std::chrono::steady_clock::time_point now);

    std::mutex m_mutex;
    std::deque<Entry> m_entries;
};
