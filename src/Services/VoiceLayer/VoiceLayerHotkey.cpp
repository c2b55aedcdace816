#include "Services/VoiceLayer/VoiceLayerHotkey.h"

#include "Platform/KeyEventSource.h"
#include "Platform/ModifierKeyMapping.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"

VoiceLayerHotkey::VoiceLayerHotkey(KeyEventSource& source, Clock clock, QObject* parent)
    : QObject(parent), m_source(&source), m_clock(std::move(clock))
{}

VoiceLayerHotkey::~VoiceLayerHotkey()
{
    if (m_installed && m_source)
        m_source->release();
}

bool VoiceLayerHotkey::install()
{
    if (m_installed || !m_source)
        return m_listening;
    m_installed = true;
    connect(m_source, &KeyEventSource::keyEvent, this, &VoiceLayerHotkey::handle);
    m_listening = m_source->acquire();
    if (m_listening)
        qCInfo(lcVoiceLayer) << "хоткей Ctrl+Alt+Пробел установлен";
    else
        qCWarning(lcVoiceLayer) << "хоткей Ctrl+Alt+Пробел: клавиши в этом сеансе не видны";
    return m_listening;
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
    return m_lastKeyPressMs >= 0 && m_clock() - m_lastKeyPressMs < kTypingWindowMs;
}

void VoiceLayerHotkey::handle(const KeyEvent& event)
{
    if (event.pressed)
        m_lastKeyPressMs = m_clock();
    if (matches(event))
        emit toggled();
}
