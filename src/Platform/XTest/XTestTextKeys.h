#pragma once

#include "Platform/XTest/FocusClientPing.h"
#include "Platform/XTest/XTestLayoutKeys.h"

#include <QList>
#include <QStringView>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class X11OnDemandConnection;

// The keys that type a text through XTEST, a step at a time: the characters the active layout has go
// on their own keys (with Shift where the layout puts them there) and need no change of the key
// mapping; each of the others gets a spare key code (one without a symbol) mapped to it, several in
// one change of the mapping, and keeps it while the typing goes on, so a character typed again
// costs no change. A toolkit turns a key into a character when it handles the key, with the mapping
// it holds then, which may be long after the key was sent when the application is busy: a spare key
// is given another character, or its symbol taken back, only once the client of the window typed into
// has handled the keys typed on it (it answered a ping sent after them), or, for a window that takes
// no pings, a moment after it was last typed. The spare keys are given back shortly after the typing
// ends, once that holds for each.
class XTestTextKeys
{
public:
    // Sends one key event (queued, not flushed) on the connection.
    using KeySender = std::function<void(unsigned int code, bool pressed)>;

    XTestTextKeys(const X11OnDemandConnection& connection, KeySender send);
    ~XTestTextKeys();

    XTestTextKeys(const XTestTextKeys&) = delete;
    XTestTextKeys& operator=(const XTestTextKeys&) = delete;

    // Finds keys for the characters at the start of `text`, mapping spare ones where the layout lacks
    // a character, and waits for the server to tell that it changed the mapping. Answers how many
    // UTF-16 units it took: it stops before a character no spare key is free for; 0 when it can type
    // nothing.
    qsizetype map(QStringView text);
    // Taps the keys map() found, in order; the events have reached the server when it returns.
    void type();
    // Ends the step: the spare keys are given back once typing has not gone on for a moment.
    void endStep();
    // How long to wait now before the next step, after map() and after type(): zero unless every
    // spare key was typed a moment ago, or the server's notice of a change did not come.
    std::chrono::milliseconds settle() const { return m_settle; }
    // After map() took nothing: whether a spare key becomes free for the text's next character
    // (after settle(); map() is asked again then).
    bool freeLater() const { return m_freeLater; }
    // Gives every spare key back now.
    void restore();

private:
    struct Spare
    {
        unsigned int code = 0;
        // The character it types now (a letter's lower case, its upper case with Shift); 0 when it
        // is given back.
        char32_t character = 0;
        std::chrono::steady_clock::time_point typed;
        // The ping sent to the window typed into after the key was last typed there; 0: none.
        std::uint32_t ping = 0;
    };

    void readLayout();
    std::optional<XTestLayoutKeys::Stroke> spareStroke(char32_t character, QList<unsigned int>& changed);
    Spare* spareFor(char32_t character);
    bool awaitMappingNotice(const QList<unsigned int>& changed);
    void askForMappingNotices();
    bool cold(const Spare& spare, std::chrono::steady_clock::time_point now);
    std::chrono::milliseconds untilASpareIsFree(std::chrono::steady_clock::time_point now);
    void giveBackOnceHandled();
    void remap(unsigned int code, unsigned long keysym, unsigned long shifted);

    const X11OnDemandConnection& m_connection;
    KeySender m_send;
    // A typing goes on: from its first step until its spare keys are given back.
    bool m_typing = false;
    std::optional<XTestLayoutKeys> m_layout;
    // The key codes without a symbol when the typing started.
    QList<Spare> m_spares;
    unsigned int m_shift = 0;
    // The keys of this step, in typing order, and the spare ones among them.
    QList<XTestLayoutKeys::Stroke> m_plan;
    QList<unsigned int> m_plannedSpares;
    std::chrono::milliseconds m_settle{0};
    bool m_freeLater = false;
    // The code of XKB's first event on the connection once the notices are asked for, else -1.
    int m_xkbEventBase = -1;
    FocusClientPing m_ping;
    QTimer m_giveBack;
};
