/*
 * Turns QMediaPlayer's signals into a status and hands its frames to one handler. The constructor
 * connects the signals before it sets the source, so none sent while loading starts is missed.
 * Callers deal in seconds, the player in milliseconds.
 */
#include "Platform/ScreenVideo/QtScreenVideoPlayer.h"

#include <QImage>
#include <QTimer>
#include <QVideoFrame>

QtScreenVideoPlayer::QtScreenVideoPlayer(const QUrl& url, const MediaSourcePolicy& policy)
{
    QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                     [this](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::InvalidMedia) {
                             setStatus(Status::Failed);
                         } else if (status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia &&
                                    m_status == Status::Unknown) {
                             // Taken from Unknown alone, so a later buffering or end-of-media
                             // status can't turn Failed back into Ready.
                             setStatus(Status::Ready);
                         }
                     });
    QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                     [this](QMediaPlayer::Error error, const QString&) {
                         if (error != QMediaPlayer::NoError) {
                             setStatus(Status::Failed);
                         }
                     });
    // The sink's frames may come from the player's own threads; they are turned into pictures on
    // the player's.
    QObject::connect(&m_sink, &QVideoSink::videoFrameChanged, &m_player, [this](const QVideoFrame& frame) {
        // A frame queued from another thread can still arrive after the handler was cleared.
        if (m_onPicture) {
            m_onPicture(frame.toImage());
        }
    });
    if (!policy.allows(url)) {
        // Set without setStatus(): no handler can be installed during construction, so the owner
        // has to read status().
        m_status = Status::Failed;
        return;
    }
    m_player.setSource(url);
}

void QtScreenVideoPlayer::setStatus(Status status)
{
    m_status = status;
    if (m_onStatus) {
        m_onStatus();
    }
}

std::optional<double> QtScreenVideoPlayer::duration() const
{
    const qint64 length = m_player.duration();
    // The player reports 0 until it knows the length; 12500 ms becomes 12.5.
    return length > 0 ? std::optional<double>(double(length) / 1000.0) : std::nullopt;
}

double QtScreenVideoPlayer::currentTime() const
{
    return double(m_player.position()) / 1000.0;
}

void QtScreenVideoPlayer::play(double rate)
{
    if (m_status == Status::Failed) {
        return;
    }
    m_rate = rate;
    m_player.setPlaybackRate(rate);
    m_player.play();
}

void QtScreenVideoPlayer::pause()
{
    m_rate = 0;
    m_player.pause();
}

void QtScreenVideoPlayer::seek(double seconds, double, std::function<void()> done)
{
    // The player seeks on its own time; the seek counts as done once the event loop has passed it on.
    m_player.setPosition(qint64(seconds * 1000.0));
    // Posted, so `done` never runs inside seek(); destroying the player first drops it.
    QTimer::singleShot(0, &m_player, [done = std::move(done)] {
        if (done) {
            done();
        }
    });
}

void QtScreenVideoPlayer::setPictureHandler(std::function<void(const QImage&)> handler)
{
    m_onPicture = std::move(handler);
    // Without a handler the sink is detached, so no frames are converted for nobody.
    m_player.setVideoOutput(m_onPicture ? &m_sink : nullptr);
}

QtScreenVideoPlayerFactory::QtScreenVideoPlayerFactory(MediaSourcePolicy policy) : m_policy(std::move(policy))
{}

std::unique_ptr<ScreenVideoPlayer> QtScreenVideoPlayerFactory::create(const QUrl& url)
{
    // The policy is used during construction only, so a player may outlive its factory.
    return std::make_unique<QtScreenVideoPlayer>(url, m_policy);
}
