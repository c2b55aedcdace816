/*
 * Turns the player's calls into commands for a worker on its own thread. The generation number
 * ties the two sides together: a raised one makes the worker start over at the given part and
 * second, an unchanged one just plays or pauses, and positions or part ends from an older one are
 * ignored.
 */
#include "Platform/Playback/FFmpegAudioPartsPlayer.h"

#include "Platform/Playback/PartsPlaybackWorker.h"

FFmpegAudioPartsPlayer::FFmpegAudioPartsPlayer(const QList<QUrl>& parts, const QList<double>& lengths,
                                               PlaybackTap tap)
    : m_partCount(int(parts.size()))
{
    m_thread.setObjectName(QStringLiteral("kestro.playback"));
    m_worker = new PartsPlaybackWorker(parts, lengths, std::move(tap));
    m_worker->moveToThread(&m_thread);
    // The worker has no parent, since an object with one cannot change threads; it is deleted as
    // its thread finishes, which the destructor waits for.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &PartsPlaybackWorker::partEnded, this, &FFmpegAudioPartsPlayer::onPartEnded,
            Qt::QueuedConnection);
    m_thread.start();
    m_command.generation = 1;
    m_command.part = parts.isEmpty() ? -1 : 0;
    send();
}

FFmpegAudioPartsPlayer::~FFmpegAudioPartsPlayer()
{
    m_thread.quit();
    m_thread.wait();
}

void FFmpegAudioPartsPlayer::queueFrom(int part)
{
    moveTo(part >= 0 && part < m_partCount ? part : -1, 0);
}

void FFmpegAudioPartsPlayer::seek(double seconds)
{
    const auto part = currentPart();
    if (!part) {
        return;
    }
    moveTo(*part, std::max(0.0, seconds));
}

void FFmpegAudioPartsPlayer::play(double rate)
{
    if (rate != m_command.rate) {
        // The move restarts the worker at the new rate with the old playing state; the second
        // command, of the same generation, then starts the sound. At an unchanged rate nothing
        // restarts and playback resumes where it paused.
        m_command.rate = rate;
        moveTo(currentPart().value_or(-1), currentTime());
    }
    m_command.playing = true;
    send();
}

void FFmpegAudioPartsPlayer::setRate(double rate)
{
    if (rate == m_command.rate) {
        return;
    }
    m_command.rate = rate;
    moveTo(currentPart().value_or(-1), currentTime());
}

void FFmpegAudioPartsPlayer::pause()
{
    m_command.playing = false;
    send();
}

std::optional<int> FFmpegAudioPartsPlayer::currentPart() const
{
    const PlaybackPosition position = m_worker->position();
    return position.part >= 0 ? std::optional<int>(position.part) : std::nullopt;
}

double FFmpegAudioPartsPlayer::currentTime() const
{
    return m_worker->position().seconds;
}

void FFmpegAudioPartsPlayer::moveTo(int part, double seconds)
{
    // Raised before publishing, because publish() refuses positions older than the one it holds;
    // late ones from the worker can then not overwrite this one.
    ++m_command.generation;
    m_command.part = part;
    m_command.seconds = seconds;
    // Known at once, so a position read before the worker has caught up is already the new one.
    m_worker->publish(PlaybackPosition{m_command.generation, part, part >= 0 ? seconds : 0});
    send();
}

void FFmpegAudioPartsPlayer::send()
{
    const PlaybackCommand command = m_command;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, command] { worker->apply(command); }, Qt::QueuedConnection);
}

void FFmpegAudioPartsPlayer::onPartEnded(int part, quint64 generation)
{
    // An end reported under generation 5 may still be queued when a seek makes it 6; it is dropped
    // here.
    if (generation != m_command.generation || !m_onEnd) {
        return;
    }
    m_onEnd(part);
}
