#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Decides when the user's turn has ended, from the running transcript and the microphone level of
// one listening turn, on a monotonic clock in milliseconds. Recognised text that is not blank
// (after trimming spaces and tabs, not line breaks) is speech; a level strictly above the speech
// threshold is voice, which keeps a turn open but never ends it by itself.
// - With speech heard: a silence since the last voice of at least `endOfTurnSilenceMs` ends it.
// - Without: more than `idleTimeoutMs` since the last voice (or the start) falls into standby.
class TurnDetector
{
public:
    struct Thresholds
    {
        float speechThreshold = 0.08f;
        qint64 endOfTurnSilenceMs = 900;
        qint64 idleTimeoutMs = 30000;
    };

    enum class Verdict
    {
        keepListening,
        endOfTurn,
        standby,
    };

    TurnDetector() = default;
    explicit TurnDetector(Thresholds thresholds) : m_thresholds(thresholds) {}

    const Thresholds& thresholds() const { return m_thresholds; }

    void begin(qint64 nowMs);
    // Whether the text counts as speech.
    bool transcript(const QString& text, qint64 nowMs);
    void level(float level, qint64 nowMs);
    bool isVoice(float level) const { return level > m_thresholds.speechThreshold; }
    Verdict check(qint64 nowMs) const;
    // The first moment check() can give another verdict when no more text or voice comes: the end
    // of the silence after speech, or the first millisecond past the idle timeout without it.
    qint64 nextVerdictAt() const;

    bool heardSpeech() const { return m_heardSpeech; }
    // Milliseconds since the last voice (or the start when there was none).
    qint64 quietFor(qint64 nowMs) const;

    static bool isSpeech(const QString& text);

private:
    Thresholds m_thresholds;
    qint64 m_startedAt = 0;
    std::optional<qint64> m_lastVoiceAt;
    bool m_heardSpeech = false;
};
