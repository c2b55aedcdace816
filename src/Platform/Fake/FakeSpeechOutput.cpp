/*
 * Records chunks, rates and stops under one mutex, and runs the played callbacks outside it. A
 * callback may therefore call back into this object without deadlock.
 */
#include "Platform/Fake/FakeSpeechOutput.h"

void FakeSpeechOutput::setSampleRate(double sampleRate)
{
    QMutexLocker lock(&m_mutex);
    m_sampleRates.append(sampleRate);
}

void FakeSpeechOutput::play(QByteArray chunk, PlayedCallback onPlayed)
{
    // Chunks under two bytes are neither recorded nor reported as played.
    if (chunk.size() < 2)
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_chunks.append(chunk);
        if (!m_autoPlay) {
            m_unplayed.append(std::move(onPlayed));
            return;
        }
    }
    onPlayed();
}

void FakeSpeechOutput::stop()
{
    QMutexLocker lock(&m_mutex);
    ++m_stopCount;
    // Waiting callbacks are dropped uncalled, so chunks cut off by a stop are never reported.
    m_unplayed.clear();
}

void FakeSpeechOutput::finishPlaying()
{
    QList<PlayedCallback> unplayed;
    {
        QMutexLocker lock(&m_mutex);
        // Swapping empties the queue first, so a chunk played from a callback waits for the next
        // finishPlaying().
        unplayed.swap(m_unplayed);
    }
    for (const auto& onPlayed : unplayed)
        onPlayed();
}

QList<QByteArray> FakeSpeechOutput::chunks() const
{
    QMutexLocker lock(&m_mutex);
    return m_chunks;
}

QList<double> FakeSpeechOutput::sampleRates() const
{
    QMutexLocker lock(&m_mutex);
    return m_sampleRates;
}

int FakeSpeechOutput::stopCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_stopCount;
}
