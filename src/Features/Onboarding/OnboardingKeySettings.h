#pragma once

#include <QtGlobal>

// The push-to-talk key fields of the preferences as the wizard sees them: read when a trial step
// is built, written in memory when the key step reports a choice (the completion stores them).
class OnboardingKeySettings
{
public:
    virtual ~OnboardingKeySettings() = default;

    virtual quint16 pushToTalkKeyCode() const = 0;
    virtual bool pushToTalkUsesFlagsChanged() const = 0;
    virtual void setPushToTalkKey(quint16 keyCode, bool usesFlagsChanged) = 0;
};
