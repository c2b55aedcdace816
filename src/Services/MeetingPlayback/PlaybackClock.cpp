#include "Services/MeetingPlayback/PlaybackClock.h"

#include "Platform/AudioPartsPlayer.h"

#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

#include <QCoroFuture>

#include <cmath>

namespace {

constexpr int kClockTickMs = 250;
constexpr double kClockTickSeconds = 0.25;
// A play() this close to the end starts over.
constexpr double kRestartNearEnd = 0.3;

QFuture<std::optional<double>> measurePart(AudioPartsPlayerFactory* players, QUrl part)
{
    return QtConcurrent::run([players, part] { return players->measure(part); });
}

} // namespace

PlaybackClock::PlaybackClock(AudioPartsPlayerFactory& players, QObject* parent)
    : QObject(parent), m_players(players), m_simulated(new QTimer(this)), m_audioObserver(new QTimer(this))
{
    m_simulated->setInterval(kClockTickMs);
    m_simulated->setTimerType(Qt::PreciseTimer);
    connect(m_simulated, &QTimer::timeout, this, &PlaybackClock::tickSimulated);
    m_audioObserver->setInterval(kClockTickMs);
    connect(m_audioObserver, &QTimer::timeout, this, &PlaybackClock::observeAudio);
}

PlaybackClock::~PlaybackClock() = default;

void PlaybackClock::setDuration(qint64 duration)
{
    m_duration = duration;
    emit changed();
}

void PlaybackClock::setTime(double time)
{
    m_time = time;
    emit changed();
}

void PlaybackClock::setPlaying(bool playing)
{
    m_isPlaying = playing;
    emit changed();
}

QCoro::Task<> PlaybackClock::load(QList<QUrl> parts)
{
    QPointer self(this);
    const auto ticket = m_loads.next();
    QList<double> offsets;
    QList<double> lengths;
    double total = 0;
    for (const QUrl& part : parts) {
        offsets.append(total);
        auto measuring = measurePart(&m_players, part);
        const std::optional<double> measured = co_await measuring;
        if (!self || !m_loads.isCurrent(ticket)) {
            co_return;
        }
        const double length = measured && std::isfinite(*measured) && *measured > 0 ? *measured : 0.0;
        lengths.append(length);
        total += length;
    }
    if (total <= 0) {
        co_return;
    }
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
    if (m_time > 0) {
        seek(qint64(m_time));
    }
}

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
    if (m_player->currentPart() != part) {
        queueFrom(part);
    }
    m_player->seek(m_time - m_offsets[part]);
    if (m_isPlaying) {
        m_player->play(m_speed);
    }
}

void PlaybackClock::play()
{
    if (m_duration < 1) {
        return;
    }
    if (m_time >= double(m_duration) - kRestartNearEnd) {
        seek(0);
    }
    setPlaying(true);
    if (m_player) {
        m_player->play(m_speed);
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
    m_speed = m_speed == 1.0 ? 1.5 : m_speed == 1.5 ? 2.0 : 1.0;
    emit changed();
    if (m_isPlaying && m_player) {
        m_player->setRate(m_speed);
    }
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
}

void PlaybackClock::onPartEnded(int part)
{
    if (part != m_urls.size() - 1) {
        return;
    }
    setTime(double(m_duration));
    pause();
}

void PlaybackClock::tickSimulated()
{
    setTime(std::min(double(m_duration), m_time + m_speed * kClockTickSeconds));
    if (m_time >= double(m_duration)) {
        pause();
    }
}
