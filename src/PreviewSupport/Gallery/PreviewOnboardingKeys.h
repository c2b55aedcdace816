#pragma once

#include "Features/Onboarding/OnboardingKeySettings.h"

// The push-to-talk key of a preview's wizard, held in memory: the space bar until a key is chosen.
class PreviewOnboardingKeys : public OnboardingKeySettings
{
public:
    quint16 pushToTalkKeyCode() const override { return m_keyCode; }
    bool pushToTalkUsesFlagsChanged() const override { return m_usesFlags; }
    void setPushToTalkKey(quint16 keyCode, bool usesFlagsChanged) override
    {
        m_keyCode = keyCode;
        m_usesFlags = usesFlagsChanged;
    }

private:
    quint16 m_keyCode = 57;
    bool m_usesFlags = false;
};
