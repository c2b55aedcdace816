#pragma once

#include <QObject>
#include <QPointer>
#include <QtGlobal>

#include <functional>

class KeyEventSource;
struct KeyEvent;

// The voice companion's shortcut Control+Alt+Space, observed everywhere on the desktop through the
// shared key event source (nothing is grabbed, so other applications still get their keys): a
// press of Space with exactly Control and Alt held (no Shift, no Super, Caps Lock off), not a repeat, emits
// toggled() once. It also remembers when any key was last pressed, for the typing report, and says
// when typing starts, so that nobody has to look while no key is pressed.
// install() may be called any number of times; the source is acquired once it listens. After a
// failed call it is tried again once the shared source begins to listen for another of its users
// (the push-to-talk key's, started again after a permission was granted or the desktop's portal
// came), and at each tryAgain().
class VoiceLayerHotkey : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 kSpaceKey = 57;
    static constexpr qint64 kTypingWindowMs = 2000;

    using Clock = std::function<qint64()>;

    VoiceLayerHotkey(KeyEventSource& source, Clock clock, QObject* parent = nullptr);
    ~VoiceLayerHotkey() override;

    // Starts observing; false when the session offers no way to observe keys.
    bool install();
    // Installs once more after a failed install(); nothing before the first install() or once it
    // listens.
    void tryAgain();
    // A key was pressed in the last two seconds.
    bool isTyping() const;

    static bool matches(const KeyEvent& event);

signals:
    void toggled();
    // A key was pressed after two seconds or more without one (or the first time).
    void typingStarted();

private:
    void handle(const KeyEvent& event);

    QPointer<KeyEventSource> m_source;
    Clock m_clock;
    bool m_listening = false;
    bool m_wanted = false;
    qint64 m_lastKeyPressMs = -1;
};
