/*
 * Simulates playing a row of parts without sound or a clock: commands go into a call log and
 * change plain fields. endPart() steps to the next part and reports the one that ended; after the
 * last one there is no current part until queueFrom() names one. The factory keeps a plain pointer
 * to the newest player, whose ownership goes to the caller.
 */
#include "Platform/Fake/FakeAudioPartsPlayer.h"

#include <QThread>

FakeAudioPartsPlayer::FakeAudioPartsPlayer(int partCount)
    : m_partCount(partCount), m_part(partCount > 0 ? std::optional<int>(0) : std::nullopt)
{}

void FakeAudioPartsPlayer::queueFrom(int part)
{
    calls.append(QStringLiteral("queue %1").arg(part));
    m_part = part;
    m_seconds = 0;
}

void FakeAudioPartsPlayer::seek(double seconds)
{
    calls.append(QStringLiteral("seek %1").arg(seconds));
    // With no current part the seek is logged but the position stays.
    if (m_part) {
        m_seconds = seconds;
    }
}

void FakeAudioPartsPlayer::play(double playRate)
{
    calls.append(QStringLiteral("play %1").arg(playRate));
    rate = playRate;
    playing = true;
}

void FakeAudioPartsPlayer::setRate(double playRate)
{
    calls.append(QStringLiteral("rate %1").arg(playRate));
    rate = playRate;
}

void FakeAudioPartsPlayer::pause()
{
    calls.append(QStringLiteral("pause"));
    playing = false;
}

void FakeAudioPartsPlayer::endPart()
{
    if (!m_part) {
        return;
    }
    const int ended = *m_part;
    // With 3 parts, ending part 1 moves on to part 2, and ending part 2 leaves none.
    m_part = ended + 1 < m_partCount ? std::optional<int>(ended + 1) : std::nullopt;
    m_seconds = 0;
    // Called last, so a handler sees the next part as current, and a part it queues is not
    // overwritten.
    if (m_onEnd) {
        m_onEnd(ended);
    }
}

std::optional<double> FakeAudioPartsPlayerFactory::measure(const QUrl& part) const
{
    QThread::msleep(ulong(measureDelayMs));
    const auto found = lengths.constFind(part);
    return found == lengths.constEnd() ? std::nullopt : std::optional<double>(*found);
}

std::unique_ptr<AudioPartsPlayer> FakeAudioPartsPlayerFactory::create(const QList<QUrl>& parts,
                                                                      const QList<double>&)
{
    auto made = std::make_unique<FakeAudioPartsPlayer>(int(parts.size()));
    player = made.get();
    ++created;
    return made;
}
