/*
 * Simulates playback in which a seek moves the position at once, while its callback waits in a
 * queue until finishSeek() runs the oldest. The factory hands each player to its caller and keeps
 * a raw pointer, which is valid only while that player lives.
 */
#include "Platform/Fake/FakeScreenVideoPlayer.h"

FakeScreenVideoPlayer::FakeScreenVideoPlayer(QUrl videoUrl) : url(std::move(videoUrl)) {}

void FakeScreenVideoPlayer::seek(double seconds, double tolerance, std::function<void()> done)
{
    // A seek to 1.5 with tolerance 0.1 is recorded as "1.5±0.1".
    seeks.append(QStringLiteral("%1±%2").arg(seconds).arg(tolerance));
    m_time = seconds;
    m_pendingSeeks.append(std::move(done));
}

void FakeScreenVideoPlayer::becomes(Status status, std::optional<double> duration)
{
    m_status = status;
    // Called without a duration, this clears the one set earlier.
    m_duration = duration;
    if (m_onStatus) {
        m_onStatus();
    }
}

void FakeScreenVideoPlayer::finishSeek()
{
    if (m_pendingSeeks.isEmpty()) {
        return;
    }
    // Taken off the queue before it is called, so a callback that seeks again just adds a new
    // entry at the end.
    auto done = m_pendingSeeks.takeFirst();
    if (done) {
        done();
    }
}

std::unique_ptr<ScreenVideoPlayer> FakeScreenVideoPlayerFactory::create(const QUrl& url)
{
    auto player = std::make_unique<FakeScreenVideoPlayer>(url);
    made.append(player.get());
    return player;
}

FakeScreenVideoPlayer* FakeScreenVideoPlayerFactory::playerFor(const QUrl& url) const
{
    for (FakeScreenVideoPlayer* player : made) {
        if (player->url == url) {
            return player;
        }
    }
    return nullptr;
}
