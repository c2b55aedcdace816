#pragma once

#include "Platform/SpeechOutput.h"

#include <QList>
#include <QMutex>

// Records what it is asked to play and reports chunks played when the test says so (on the
// caller's thread, as a real output would report from its own).
class FakeSpeechOutput : public SpeechOutput
{
public:
    void setSampleRate(double sampleRate) override;
    void play(QByteArray chunk, PlayedCallback onPlayed) override;
    void stop() override;

    // Reports every chunk not yet reported as played; with `autoPlay`, each chunk reports at once.
    void finishPlaying();
    void setAutoPlay(bool autoPlay) { m_autoPlay = autoPlay; }

    QList<QByteArray> chunks() const;
    QList<double> sampleRates() const;
    int stopCount() const;

private:
    mutable QMutex m_mutex;
    QList<QByteArray> m_chunks;
    QList<PlayedCallback> m_unplayed;
    QList<double> m_sampleRates;
    int m_stopCount = 0;
    bool m_autoPlay = false;
};
