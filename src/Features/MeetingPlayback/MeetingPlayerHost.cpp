/*
 * Owns the playback clock and the card that shows it, and passes the page's requests on to the
 * clock. Media with audio is loaded asynchronously before its videos are set; without audio the
 * videos are set straight away.
 */
#include "Features/MeetingPlayback/MeetingPlayerHost.h"

#include "Features/MeetingPlayback/MeetingPlayer.h"
#include "Services/MeetingPlayback/PlaybackClock.h"

MeetingPlayerHost::MeetingPlayerHost(const Meeting& meeting, AudioPartsPlayerFactory& players,
                                     ScreenVideoPlayerFactory& videos)
    : m_clock(std::make_unique<PlaybackClock>(players, videos)), m_card(new MeetingPlayer(meeting, *m_clock))
{
    m_clock->setDuration(meeting.durationSeconds);
}

MeetingPlayerHost::~MeetingPlayerHost()
{
    // A card the page never took is the host's own.
    if (m_card && !m_card->parent()) {
        delete m_card;
    }
}

QWidget* MeetingPlayerHost::card()
{
    return m_card;
}

qint64 MeetingPlayerHost::duration() const
{
    return m_clock->duration();
}

void MeetingPlayerHost::setDuration(qint64 seconds)
{
    m_clock->setDuration(seconds);
}

void MeetingPlayerHost::setMedia(const MeetingPlayback& playback)
{
    if (playback.audio.isEmpty()) {
        m_clock->setVideos(playback.videos);
        return;
    }
    loadMedia(m_clock.get(), playback);
}

// The arguments are held by value because the coroutine can outlast the call that started it.
QCoro::Task<> MeetingPlayerHost::loadMedia(QPointer<PlaybackClock> clock, MeetingPlayback playback)
{
    // The videos follow once the audio is in place, so they start in step with it.
    auto loading = clock->load(playback.audio);
    co_await loading;
    // The host may have been destroyed during the wait, taking the clock with it.
    if (clock) {
        clock->setVideos(playback.videos);
    }
}

void MeetingPlayerHost::seek(qint64 seconds)
{
    m_clock->seek(seconds);
}

void MeetingPlayerHost::pause()
{
    m_clock->pause();
}
