#pragma once

#include "Services/Dictation/DictationSettings.h"

#include <QPointer>

class SettingsViewModel;

// The preferences as the dictation road reads them: the push-to-talk key and its mode, the
// recognition language ("auto" while none is chosen) and smart mode.
class DictationSettingsAdapter : public DictationSettings
{
    Q_OBJECT

public:
    explicit DictationSettingsAdapter(SettingsViewModel& settings, QObject* parent = nullptr);

    quint16 pushToTalkKeyCode() const override;
    bool pushToTalkUsesFlagsChanged() const override;
    QString transcriptionLanguageID() const override;
    bool smartModeEnabled() const override;

private:
    QPointer<SettingsViewModel> m_settings;
};
