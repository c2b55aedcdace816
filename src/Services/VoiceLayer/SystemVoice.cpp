#include "Services/VoiceLayer/SystemVoice.h"

#include "Platform/SpeechSynthesizer.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"

#include <QPointer>
#include <QTimer>

SystemVoice::SystemVoice(SpeechSynthesizer& synthesizer, QObject* parent)
    : QObject(parent), m_synthesizer(synthesizer)
{
    connect(&m_synthesizer, &SpeechSynthesizer::finished, this, &SystemVoice::end);
    connect(&m_synthesizer, &SpeechSynthesizer::started, this, &SystemVoice::started);
}

void SystemVoice::end()
{
    if (m_waiter)
        std::exchange(m_waiter, nullptr)->resolve(true);
}

void SystemVoice::stop()
{
    const bool speaking = m_waiter != nullptr;
    end();
    if (speaking)
        m_synthesizer.stop();
}

QCoro::Task<> SystemVoice::say(QString text)
{
    stop();
    if (!std::exchange(m_voiceLogged, true)) {
        // The desktop's voices tell no quality apart: 0.
        qCInfo(lcVoiceLayer).noquote() << QStringLiteral("голос: %1 (0)").arg(m_synthesizer.voiceName());
    }
    const auto waiter = std::make_shared<OneShot<bool>>(false);
    m_waiter = waiter;
    const int watchdogMs =
        kWatchdogMarginMs + kWatchdogMsPerCharacter * int(std::min<qsizetype>(text.size(), 100000));
    QTimer::singleShot(watchdogMs, this, [this, waiter] {
        if (m_waiter != waiter)
            return;
        qCWarning(lcVoiceLayer) << "системный голос молчит о конце речи — продолжаю";
        stop();
    });
    m_synthesizer.speak(text);
    co_await waiter->future();
}
