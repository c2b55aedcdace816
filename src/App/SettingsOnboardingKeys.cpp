#include "App/SettingsOnboardingKeys.h"

#include "Services/Preferences/SettingsViewModel.h"

SettingsOnboardingKeys::SettingsOnboardingKeys(SettingsViewModel& settings) : m_settings(settings) {}

quint16 SettingsOnboardingKeys::pushToTalkKeyCode() const
{
    return m_settings.pushToTalkKeyCode();
}

bool SettingsOnboardingKeys::pushToTalkUsesFlagsChanged() const
{
    return m_settings.pushToTalkUsesFlagsChanged();
}

void SettingsOnboardingKeys::setPushToTalkKey(quint16 keyCode, bool usesFlagsChanged)
{
    m_settings.setPushToTalkKeyCode(keyCode);
    m_settings.setPushToTalkUsesFlagsChanged(usesFlagsChanged);
}
