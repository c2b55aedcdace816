#pragma once

#include "Services/Dictation/DictationSettings.h"

// Settings held in plain fields; the setters announce every assignment.
class StaticDictationSettings : public DictationSettings
{
public:
    quint16 pushToTalkKeyCode() const override { return m_keyCode; }
    bool pushToTalkUsesFlagsChanged() const override { return m_usesFlags; }
    QString transcriptionLanguageID() const override { return language; }
    bool smartModeEnabled() const override { return smartMode; }

    void setPushToTalkKeyCode(quint16 keyCode)
    {
        m_keyCode = keyCode;
        emit pushToTalkKeyCodeChanged(keyCode);
    }
    void setPushToTalkUsesFlagsChanged(bool usesFlags)
    {
        m_usesFlags = usesFlags;
        emit pushToTalkUsesFlagsChangedChanged(usesFlags);
    }

    QString language = QStringLiteral("auto");
    bool smartMode = false;

private:
    quint16 m_keyCode = 62;
    bool m_usesFlags = true;
};
