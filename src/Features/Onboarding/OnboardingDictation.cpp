#include "Features/Onboarding/OnboardingDictation.h"

#include "Services/Recording/SpeechRecordingService.h"

void OnboardingDictation::bind(SpeechRecordingService& speech)
{
    for (const QMetaObject::Connection& binding : std::as_const(m_bindings)) {
        disconnect(binding);
    }
    m_bindings.clear();
    QMetaObject::invokeMethod(
        this, [this, text = speech.transcript()] { setTranscript(text); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this, level = speech.micAmplitude()] { setAmplitude(level); }, Qt::QueuedConnection);
    m_bindings = {
        connect(&speech, &SpeechRecordingService::transcriptChanged, this,
                &OnboardingDictation::setTranscript, Qt::QueuedConnection),
        connect(&speech, &SpeechRecordingService::micAmplitudeChanged, this,
                &OnboardingDictation::setAmplitude, Qt::QueuedConnection),
        connect(&speech, &SpeechRecordingService::errorMessageChanged, this, &OnboardingDictation::setError,
                Qt::QueuedConnection),
    };
}

void OnboardingDictation::setTranscript(const QString& value)
{
    m_transcript = value;
    Q_EMIT transcriptChanged(value);
}

void OnboardingDictation::setAmplitude(float value)
{
    m_amplitude = value;
    Q_EMIT amplitudeChanged(value);
}

void OnboardingDictation::setError(const std::optional<QString>& value)
{
    m_error = value;
    Q_EMIT errorChanged(value);
}
