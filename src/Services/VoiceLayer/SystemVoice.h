#pragma once

#include "Services/VoiceLayer/OneShot.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

class SpeechSynthesizer;

// Says a text with the desktop's voice and waits until it has been said. Each say() ends exactly
// once: when the synthesiser finishes, when stop() or a later say() cuts it off (the earlier one
// is never left waiting), or when the synthesiser stays silent past a watchdog of the text's
// estimated length plus a margin (some speech services never report the end).
class SystemVoice : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWatchdogMarginMs = 3000;
    static constexpr int kWatchdogMsPerCharacter = 90;

    explicit SystemVoice(SpeechSynthesizer& synthesizer, QObject* parent = nullptr);

    QCoro::Task<> say(QString text);
    void stop();
    bool isSpeaking() const { return m_waiter != nullptr; }

signals:
    // The voice began a text.
    void started();

private:
    void end();

    SpeechSynthesizer& m_synthesizer;
    std::shared_ptr<OneShot<bool>> m_waiter;
    bool m_voiceLogged = false;
};
