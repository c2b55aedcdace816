#pragma once

#include <QList>

#include <cstdint>

class X11OnDemandConnection;

// Tells when the client of the window with the keyboard focus has handled the events the server sent
// it before a moment: it pings the window (_NET_WM_PING, the window managers' way to tell a hung
// application), and the client answers when it reaches the ping in its queue, behind the keys sent to
// it before. A toolkit turns a key into a character when it handles the key, with the key mapping it
// holds then, so a key's mapping may change once its client has answered. A window whose client does
// not take part in the protocol cannot be asked.
class FocusClientPing
{
public:
    explicit FocusClientPing(const X11OnDemandConnection& connection);
    ~FocusClientPing();

    FocusClientPing(const FocusClientPing&) = delete;
    FocusClientPing& operator=(const FocusClientPing&) = delete;

    // Pings the client of the window with the focus; answers the ping's number, 0 when it cannot be
    // asked.
    std::uint32_t ping();
    // Whether the client answered the ping; reads the answers that came, never waits for them.
    bool answered(std::uint32_t ping);
    // Forgets the pings not answered yet.
    void forget();

private:
    struct Pending
    {
        std::uint32_t number = 0;
        unsigned long window = 0;
    };

    unsigned long pingedWindow(unsigned long focus);
    bool takesPings(unsigned long window);
    void takeAnswers();
    void listen(bool on);

    const X11OnDemandConnection& m_connection;
    unsigned long m_pingAtom = 0;
    unsigned long m_protocolsAtom = 0;
    // The window that had the focus when last asked, and the window of it that takes pings (0: none).
    unsigned long m_focus = 0;
    unsigned long m_target = 0;
    std::uint32_t m_last = 0;
    QList<Pending> m_pending;
    // The answers come to the root window: its structure events are asked for while a ping is out.
    bool m_listening = false;
};
