/*
 * Answers each settings question from SettingsViewModel at the moment it is asked, keeping no
 * copy. Once the view model is destroyed, the getters return fallbacks: the default key, false for
 * the two switches, and the automatic language.
 */
#include "App/DictationSettingsAdapter.h"

#include "Services/Preferences/SettingsViewModel.h"
#include "Services/Preferences/TranscriptionLanguage.h"

DictationSettingsAdapter::DictationSettingsAdapter(SettingsViewModel& settings, QObject* parent)
    : DictationSettings(parent), m_settings(&settings)
{
    // Only the two push-to-talk changes are passed on here; the language and smart mode are read
    // when needed.
    connect(&settings, &SettingsViewModel::pushToTalkKeyCodeChanged, this,
            &DictationSettings::pushToTalkKeyCodeChanged);
    connect(&settings, &SettingsViewModel::pushToTalkUsesFlagsChangedChanged, this,
            &DictationSettings::pushToTalkUsesFlagsChangedChanged);
}

quint16 DictationSettingsAdapter::pushToTalkKeyCode() const
{
    return m_settings ? m_settings->pushToTalkKeyCode() : SettingsViewModel::kDefaultPushToTalkKeyCode;
}

bool DictationSettingsAdapter::pushToTalkUsesFlagsChanged() const
{
    return m_settings && m_settings->pushToTalkUsesFlagsChanged();
}

QString DictationSettingsAdapter::transcriptionLanguageID() const
{
    const QString id = m_settings ? m_settings->transcriptionLanguageID() : QString();
    // An ID that is empty for either reason, none chosen or no view model, ends up as the
    // automatic one.
    return id.isEmpty() ? TranscriptionLanguage::automatic().id : id;
}

bool DictationSettingsAdapter::smartModeEnabled() const
{
    return m_settings && m_settings->smartModeEnabled();
}
