#pragma once

#include <QObject>
#include <QString>

// The settings the dictation road reads. The two push-to-talk signals fire on every assignment.
class DictationSettings : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual quint16 pushToTalkKeyCode() const = 0;
    virtual bool pushToTalkUsesFlagsChanged() const = 0;
    // "auto" when no language is chosen.
    virtual QString transcriptionLanguageID() const = 0;
    virtual bool smartModeEnabled() const = 0;

signals:
    void pushToTalkKeyCodeChanged(quint16 keyCode);
    void pushToTalkUsesFlagsChangedChanged(bool usesFlagsChanged);
};
