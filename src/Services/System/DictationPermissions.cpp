#include "Services/System/DictationPermissions.h"

#include "Platform/MicrophoneProbe.h"

DictationPermissions::DictationPermissions(MicrophoneProbe& microphone, const SessionProbe& session,
                                           AccessibilityBus& bus)
    : m_microphone(microphone), m_accessibility(session, bus)
{}

DictationPermissions::Status DictationPermissions::check()
{
    Status status;
    const MicrophoneProbe::Status microphone = m_microphone.probe();
    status.microphone = microphone.usable();
    status.microphoneNote = MicrophoneProbe::note(microphone);
    status.sessionInput = m_accessibility.isTrusted();
    status.sessionInputNote = m_accessibility.untrustedNote();
    status.sessionInputRoad = m_accessibility.inputRoad();
    status.accessibilityBus = m_accessibility.isAccessibilityBusEnabled();
    return status;
}

Result<void, QString> DictationPermissions::enableAccessibility()
{
    return m_accessibility.promptIfNeeded();
}
