#pragma once

#include "Features/Onboarding/OnboardingKeySettings.h"

class SettingsViewModel;

// The wizard's view of the preferences' push-to-talk key: the key step's choice changes the fields
// in memory; the wizard's completion (completeSetup()) stores them.
class SettingsOnboardingKeys : public OnboardingKeySettings
{
public:
    explicit SettingsOnboardingKeys(SettingsViewModel& settings);

    quint16 pushToTalkKeyCode() const override;
    bool pushToTalkUsesFlagsChanged() const override;
    void setPushToTalkKey(quint16 keyCode, bool usesFlagsChanged) override;

private:
    SettingsViewModel& m_settings;
};
