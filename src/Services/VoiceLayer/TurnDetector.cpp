#include "Services/VoiceLayer/TurnDetector.h"

void TurnDetector::begin(qint64 nowMs)
{
    m_startedAt = nowMs;
    m_lastVoiceAt.reset();
    m_heardSpeech = false;
}

bool TurnDetector::isSpeech(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return true;
    }
    return false;
}

bool TurnDetector::transcript(const QString& text, qint64 nowMs)
{
    if (!isSpeech(text))
        return false;
    m_heardSpeech = true;
    m_lastVoiceAt = nowMs;
    return true;
}

void TurnDetector::level(float level, qint64 nowMs)
{
    if (isVoice(level))
        m_lastVoiceAt = nowMs;
}

qint64 TurnDetector::quietFor(qint64 nowMs) const
{
    return nowMs - m_lastVoiceAt.value_or(m_startedAt);
}

TurnDetector::Verdict TurnDetector::check(qint64 nowMs) const
{
    if (m_heardSpeech) {
        return m_lastVoiceAt && nowMs - *m_lastVoiceAt >= m_thresholds.endOfTurnSilenceMs
                   ? Verdict::endOfTurn
                   : Verdict::keepListening;
    }
    return quietFor(nowMs) > m_thresholds.idleTimeoutMs ? Verdict::standby : Verdict::keepListening;
}

qint64 TurnDetector::nextVerdictAt() const
{
    if (m_heardSpeech)
        return *m_lastVoiceAt + m_thresholds.endOfTurnSilenceMs;
    return m_lastVoiceAt.value_or(m_startedAt) + m_thresholds.idleTimeoutMs + 1;
}
