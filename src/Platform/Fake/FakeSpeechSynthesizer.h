/*
 * Turns speak() and stop() into started() and finished() signals around one speaking flag, so a
 * text is reported finished at most once.
 */
#pragma once

#include "Platform/SpeechSynthesizer.h"

#include <QStringList>

// Records what it is asked to say; the test finishes each text (or never does).
class FakeSpeechSynthesizer : public SpeechSynthesizer
{
    Q_OBJECT

public:
    using SpeechSynthesizer::SpeechSynthesizer;

    void speak(const QString& text) override
    {
        // Ends a text still being spoken: after speak(A), speak(B) emits finished() for A, then
        // started() for B.
        finishSpeaking();
        m_spoken.append(text);
        m_speaking = true;
        Q_EMIT started();
        if (m_finishAtOnce)
            finishSpeaking();
    }
    QString voiceName() const override { return QStringLiteral("тестовый"); }
    void stop() override
    {
        // Counted even when nothing is being spoken, though finished() is then not emitted.
        ++m_stopCount;
        finishSpeaking();
    }

    void finishSpeaking()
    {
        if (!m_speaking)
            return;
        // Cleared before the signal, so a slot that calls stop() does not emit finished() twice.
        m_speaking = false;
        Q_EMIT finished();
    }
    void setFinishAtOnce(bool atOnce) { m_finishAtOnce = atOnce; }

    QStringList spoken() const { return m_spoken; }
    bool isSpeaking() const { return m_speaking; }
    int stopCount() const { return m_stopCount; }

private:
    QStringList m_spoken;
    bool m_speaking = false;
    bool m_finishAtOnce = false;
    int m_stopCount = 0;
};
