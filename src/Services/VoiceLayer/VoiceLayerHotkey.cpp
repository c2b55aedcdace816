/*
 * Turns the shared source's key events into two signals, one for the shortcut and one for the
 * start of typing. install() acquires the source and connects handle(); after a failure, the
 * source's report that it listens leads back to install() through tryAgain(). m_listening records
 * that an acquisition is held, so the destructor gives back no more than was taken.
 */
#include "Services/VoiceLayer/VoiceLayerHotkey.h"

#include "Platform/KeyEventSource.h"
#include "Platform/ModifierKeyMapping.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"

VoiceLayerHotkey::VoiceLayerHotkey(KeyEventSource& source, Clock clock, QObject* parent)
    : QObject(parent), m_source(&source), m_clock(std::move(clock))
{
    // Queued: the source says it listens from inside the acquisition that started it.
    connect(
        &source, &KeyEventSource::listeningChanged, this,
        [this](bool listening) {
            if (listening)
                tryAgain();
        },
        Qt::QueuedConnection);
}

VoiceLayerHotkey::~VoiceLayerHotkey()
{
    if (m_listening && m_source)
        m_source->release();
}

bool VoiceLayerHotkey::install()
{
    m_wanted = true;
    if (m_listening || !m_source)
        return m_listening;
    m_listening = m_source->acquire();
    if (!m_listening) {
        // Given back, so that a later call tries again.
        m_source->release();
        qCWarning(lcVoiceLayer) << "хоткей Ctrl+Alt+Пробел: клавиши в этом сеансе не видны";
        return false;
    }
    // Connected on success only; later calls return early on m_listening, so one press can't reach
    // handle() twice.
    connect(m_source, &KeyEventSource::keyEvent, this, &VoiceLayerHotkey::handle);
    qCInfo(lcVoiceLayer) << "хоткей Ctrl+Alt+Пробел установлен";
    return true;
}

void VoiceLayerHotkey::tryAgain()
{
    if (m_wanted && !m_listening)
        install();
}

bool VoiceLayerHotkey::matches(const KeyEvent& event)
{
    constexpr quint32 kRelevant = ModifierKeyMapping::kShiftFlag | ModifierKeyMapping::kControlFlag |
                                  ModifierKeyMapping::kAltFlag | ModifierKeyMapping::kSuperFlag;
    return event.keyCode == kSpaceKey && event.pressed && !event.autoRepeat && !event.capsLock &&
           (event.heldModifiers & kRelevant) ==
               (ModifierKeyMapping::kControlFlag | ModifierKeyMapping::kAltFlag);
}

bool VoiceLayerHotkey::isTyping() const
{
    // -1 stands for no press yet, which counts as not typing.
    return m_lastKeyPressMs >= 0 && m_clock() - m_lastKeyPressMs < kTypingWindowMs;
}

void VoiceLayerHotkey::handle(const KeyEvent& event)
{
    if (event.pressed) {
        // Asked before the time is overwritten, or this very press would count as typing. Presses
        // at 0, 1500 and 3600 ms emit typingStarted() at 0 and at 3600, since 2100 ms lie between
        // the last two.
        const bool started = !isTyping();
        m_lastKeyPressMs = m_clock();
        if (started)
            emit typingStarted();
    }
    if (matches(event))
        emit toggled();
}
