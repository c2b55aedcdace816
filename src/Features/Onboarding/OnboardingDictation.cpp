#include "Features/Onboarding/OnboardingDictation.h"

#include "Core/Base/AssignAndEmit.h"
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
    assignAndEmit(this, m_transcript, value, &OnboardingDictation::transcriptChanged);
}

void OnboardingDictation::setAmplitude(float value)
{
    assignAndEmit(this, m_amplitude, value, &OnboardingDictation::amplitudeChanged);
}

void OnboardingDictation::setError(const std::optional<QString>& value)
{
    assignAndEmit(this, m_error, value, &OnboardingDictation::errorChanged);
}
