/*
 * Plays a list of audio parts as one time line and chooses which screen video goes with the
 * current time. load() measures the parts, keeps their start offsets and makes the player; from
 * then on a timer reads the player's position back into m_time, so the audio leads and the clock
 * follows. Without a player a second timer advances m_time by itself. syncVideo() compares the
 * video with m_time and corrects it. Coroutines and queued callbacks carry a ticket, so results
 * for replaced parts or videos are dropped.
 */
#include "Services/MeetingPlayback/PlaybackClock.h"

#include "Core/Base/AssignAndEmit.h"
#include "Platform/AudioPartsPlayer.h"
#include "Platform/ScreenVideoPlayer.h"

#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

#include <QCoroFuture>

#include <algorithm>
#include <cmath>

namespace {

// The same tick in two units: the timers use the milliseconds, tickSimulated() adds the seconds.
// Changed apart, the simulated clock would run too fast or too slow.
constexpr int kClockTickMs = 250;
constexpr double kClockTickSeconds = 0.25;
// A play() this close to the end starts over.
constexpr double kRestartNearEnd = 0.3;
// A shown video more than this far from the clock is placed again, within this tolerance.
constexpr double kVideoDrift = 0.5;
constexpr double kVideoSeekTolerance = 0.1;

// Measures on a thread pool thread, so the main thread stays free. The factory is held by plain
// pointer and must outlive the measuring, which runs on even when the clock is gone.
QFuture<std::optional<double>> measurePart(AudioPartsPlayerFactory* players, QUrl part)
{
    return QtConcurrent::run([players, part] { return players->measure(part); });
}

} // namespace

PlaybackClock::PlaybackClock(AudioPartsPlayerFactory& players, ScreenVideoPlayerFactory& videos,
                             QObject* parent)
    : QObject(parent), m_players(players), m_videoPlayers(videos), m_simulated(new QTimer(this)),
      m_audioObserver(new QTimer(this))
{
    m_simulated->setInterval(kClockTickMs);
    // Each tick adds a fixed step instead of measured time, so the deviation a coarse timer allows
    // itself would add up.
    m_simulated->setTimerType(Qt::PreciseTimer);
    connect(m_simulated, &QTimer::timeout, this, &PlaybackClock::tickSimulated);
    m_audioObserver->setInterval(kClockTickMs);
    connect(m_audioObserver, &QTimer::timeout, this, &PlaybackClock::observeAudio);
}

// Defined here because the unique_ptr members need the complete player types, which the header
// only declares.
PlaybackClock::~PlaybackClock() = default;

void PlaybackClock::setDuration(qint64 duration)
{
    assignAndEmit(this, m_duration, duration, &PlaybackClock::changed);
}

void PlaybackClock::setTime(double time)
{
    assignAndEmit(this, m_time, time, &PlaybackClock::changed);
}

void PlaybackClock::setPlaying(bool playing)
{
    assignAndEmit(this, m_isPlaying, playing, &PlaybackClock::changed);
}

QCoro::Task<> PlaybackClock::load(QList<QUrl> parts)
{
    QPointer self(this);
    const auto ticket = m_loads.next();
    // Collected in locals until every part is measured, so a load that is superseded or finds no
    // length leaves the current player and offsets untouched.
    QList<double> offsets;
    QList<double> lengths;
    double total = 0;
    for (const QUrl& part : parts) {
        offsets.append(total);
        auto measuring = measurePart(&m_players, part);
        const std::optional<double> measured = co_await measuring;
        // The clock may have been destroyed during the wait, so self is tested before any member
        // is read.
        if (!self || !m_loads.isCurrent(ticket)) {
            co_return;
        }
        // A part without a usable length keeps its place with length 0, so indexes still match the
        // URLs. Lengths 60, unmeasured and 40 give the offsets 0, 60, 60 and a total of 100.
        const double length = measured && std::isfinite(*measured) && *measured > 0 ? *measured : 0.0;
        lengths.append(length);
        total += length;
    }
    if (total <= 0) {
        refuseWithoutPlayer(parts);
        co_return;
    }
    m_audioUnavailable.reset();
    m_simulated->stop();
    m_urls = parts;
    m_offsets = offsets;
    // The replaced player goes with its observers: nothing of it reaches the clock any more.
    m_player = m_players.create(parts, lengths);
    m_player->setEndHandler([this](int part) { onPartEnded(part); });
    // Announced with the player in place, so views that show whether there is sound see it.
    m_duration = std::max(m_duration, qint64(std::llround(total)));
    emit changed();
    m_audioObserver->start();
    // The time may have moved before the audio was ready; the new player is brought to it, in
    // whole seconds: 12.75 becomes 12.
    if (m_time > 0) {
        seek(qint64(m_time));
    }
}

// Audio that no player can ever play is not stood in for by the simulated clock: the clock stops
// and says why.
void PlaybackClock::refuseWithoutPlayer(const QList<QUrl>& parts)
{
    // With an earlier player in place, a load that yields no length leaves that audio playable.
    if (parts.isEmpty() || m_player) {
        return;
    }
    const std::optional<QString> reason = m_players.unavailable();
    if (!reason) {
        return;
    }
    // Set before pause(), whose change signal then already finds the reason.
    m_audioUnavailable = reason;
    pause();
}

// Takes the last part starting at or before the time, which steps over empty parts: with offsets
// 0, 60, 60 and time 60 the answer is 2, not the empty part 1.
int PlaybackClock::partAt(double time) const
{
    int part = 0;
    for (int k = 0; k < m_offsets.size(); ++k) {
        if (m_offsets[k] <= time) {
            part = k;
        }
    }
    return part;
}

void PlaybackClock::queueFrom(int part)
{
    if (m_player) {
        m_player->queueFrom(part);
    }
}

void PlaybackClock::seek(qint64 seconds)
{
    setTime(std::min(double(std::max<qint64>(seconds, 0)), double(m_duration)));
    if (!m_player || m_offsets.isEmpty()) {
        return;
    }
    const int part = partAt(m_time);
    // Queues again only when another part is needed. A player with no current part compares
    // unequal to every index and is queued too.
    if (m_player->currentPart() != part) {
        queueFrom(part);
    }
    // The player counts from the start of its part: with offsets 0 and 60, time 75 is second 15 of
    // part 1.
    m_player->seek(m_time - m_offsets[part]);
    if (m_isPlaying) {
        m_player->play(m_speed);
    }
    syncVideo();
}

void PlaybackClock::play()
{
    if (m_duration < 1 || m_audioUnavailable) {
        return;
    }
    // With a length of 100, playing from 99.8 begins at 0 again, while 99.5 plays on to the end.
    if (m_time >= double(m_duration) - kRestartNearEnd) {
        seek(0);
    }
    setPlaying(true);
    if (m_player) {
        m_player->play(m_speed);
        syncVideo();
        return;
    }
    m_simulated->start();
}

void PlaybackClock::pause()
{
    setPlaying(false);
    if (m_player) {
        m_player->pause();
    }
    if (m_videoPlayer) {
        m_videoPlayer->pause();
    }
    m_simulated->stop();
}

void PlaybackClock::toggle()
{
    if (m_isPlaying) {
        pause();
    } else {
        play();
    }
}

void PlaybackClock::cycleSpeed()
{
    // Exact comparison works because 1, 1.5 and 2 have exact binary values. While paused only
    // m_speed changes, and the next play() hands it to the player.
    m_speed = m_speed == 1.0 ? 1.5 : m_speed == 1.5 ? 2.0 : 1.0;
    emit changed();
    if (m_isPlaying && m_player) {
        m_player->setRate(m_speed);
    }
    syncVideo();
}

void PlaybackClock::observeAudio()
{
    if (!m_player || !m_isPlaying) {
        return;
    }
    const std::optional<int> part = m_player->currentPart();
    if (!part || *part < 0 || *part >= m_offsets.size()) {
        return;
    }
    setTime(m_offsets[*part] + m_player->currentTime());
    syncVideo();
}

void PlaybackClock::onPartEnded(int part)
{
    // The player moves on to the following part by itself; only the end of the last one ends
    // playback. The time is then set to the full length, which can be more than the measured
    // total.
    if (part != m_urls.size() - 1) {
        return;
    }
    setTime(double(m_duration));
    pause();
}

void PlaybackClock::tickSimulated()
{
    // The speed scales the step, not the interval: at 1.5 each tick adds 0.375 seconds.
    setTime(std::min(double(m_duration), m_time + m_speed * kClockTickSeconds));
    if (m_time >= double(m_duration)) {
        pause();
    }
}

void PlaybackClock::setVideos(QList<MeetingPlayback::Video> videos)
{
    std::stable_sort(
        videos.begin(), videos.end(),
        [](const MeetingPlayback::Video& a, const MeetingPlayback::Video& b) { return a.start < b.start; });
    // Must come before the old players are destroyed, so that their queued callbacks find an
    // outdated ticket.
    m_videoLists.next();
    // The shown video goes with its list: an empty list shows none.
    if (m_videoPlayer) {
        setVideoPlayer(nullptr);
    }
    m_videos = std::move(videos);
    // m_videoPlayer points into this map without owning, so it is cleared above first. Indexes
    // refer to the sorted list and mean nothing for a new one.
    m_videoPlayersMade.clear();
    m_failedVideos.clear();
    // The old list's seek callback is dropped before it could reset this flag; left set, it would
    // block every later correction.
    m_videoSeeking = false;
    syncVideo();
}

void PlaybackClock::setVideoPlayer(ScreenVideoPlayer* player)
{
    assignAndEmit(this, m_videoPlayer, player, &PlaybackClock::changed);
}

// Makes a video's player when it is first needed and keeps it for the list's lifetime. Status
// changes come back queued, so one caused inside syncVideo() cannot re-enter it.
ScreenVideoPlayer& PlaybackClock::videoPlayerAt(int index)
{
    auto found = m_videoPlayersMade.find(index);
    if (found != m_videoPlayersMade.end()) {
        return *found->second;
    }
    std::unique_ptr<ScreenVideoPlayer> made = m_videoPlayers.create(m_videos[index].url);
    QPointer self(this);
    const auto list = m_videoLists.current();
    made->setStatusHandler([self, list] {
        QMetaObject::invokeMethod(
            self,
            [self, list] {
                if (self && self->m_videoLists.isCurrent(list)) {
                    self->syncVideo();
                }
            },
            Qt::QueuedConnection);
    });
    ScreenVideoPlayer& player = *made;
    m_videoPlayersMade.emplace(index, std::move(made));
    return player;
}

void PlaybackClock::hideVideo()
{
    if (!m_videoPlayer) {
        return;
    }
    m_videoPlayer->pause();
    setVideoPlayer(nullptr);
}

// Runs after each clock movement with audio and after status changes, so it must be cheap to
// repeat: it acts only on differences.
void PlaybackClock::syncVideo()
{
    if (m_videos.isEmpty()) {
        return;
    }
    // The list is sorted, so the last match is the latest video started. With starts 10 and 40,
    // time 45 gives index 1 and time 5 gives none.
    int index = -1;
    for (int i = 0; i < m_videos.size(); ++i) {
        if (m_videos[i].start <= m_time) {
            index = i;
        }
    }
    if (index < 0 || m_failedVideos.count(index) > 0) {
        hideVideo();
        return;
    }
    ScreenVideoPlayer& player = videoPlayerAt(index);
    if (!player.hasItem()) {
        return;
    }
    if (player.status() == ScreenVideoPlayer::Status::Failed) {
        // Remembered until the next setVideos(), so a failed video is not tried again on every
        // tick.
        m_failedVideos.insert(index);
        hideVideo();
        return;
    }
    const double local = m_time - m_videos[index].start;
    const std::optional<double> length = player.duration();
    // A video starting at 40 and lasting 30 is hidden at time 75, as 35 exceeds 30. An unknown
    // length hides nothing.
    if (length && std::isfinite(*length) && local > *length) {
        hideVideo();
        return;
    }
    if (m_videoPlayer != &player) {
        for (auto& [other, made] : m_videoPlayersMade) {
            if (made.get() != &player) {
                made->pause();
            }
        }
        setVideoPlayer(&player);
    }
    // One seek at a time: a video at 5.0 that should be at 5.6 is moved, and further ticks wait
    // for that seek to finish.
    if (player.status() == ScreenVideoPlayer::Status::Ready && !m_videoSeeking &&
        std::abs(player.currentTime() - local) > kVideoDrift) {
        m_videoSeeking = true;
        QPointer self(this);
        const auto list = m_videoLists.current();
        player.seek(local, kVideoSeekTolerance, [self, list] {
            QMetaObject::invokeMethod(
                self,
                [self, list] {
                    if (!self || !self->m_videoLists.isCurrent(list)) {
                        return;
                    }
                    // The clock may have gone on during the seek, so the position is compared once
                    // more.
                    self->m_videoSeeking = false;
                    self->syncVideo();
                },
                Qt::QueuedConnection);
        });
    }
    // Comparing rates spares the player a repeated command on each tick and also passes on a
    // changed speed.
    if (m_isPlaying && player.rate() != m_speed) {
        player.play(m_speed);
    } else if (!m_isPlaying && player.rate() != 0) {
        player.pause();
    }
}
