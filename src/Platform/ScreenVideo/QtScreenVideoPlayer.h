#pragma once

#include "Platform/MediaSourcePolicy.h"
#include "Platform/ScreenVideoPlayer.h"

#include <QMediaPlayer>
#include <QVideoSink>

// A screen video through Qt Multimedia's player, with no audio output (muted). An address the
// media policy refuses is never opened: the player reports it failed. Its pictures come from the
// player's own video sink, each turned into an image on the main thread.
class QtScreenVideoPlayer : public ScreenVideoPlayer
{
public:
    QtScreenVideoPlayer(const QUrl& url, const MediaSourcePolicy& policy);

    bool hasItem() const override { return true; }
    Status status() const override { return m_status; }
    std::optional<double> duration() const override;
    double currentTime() const override;
    double rate() const override { return m_rate; }
    void play(double rate) override;
    void pause() override;
    void seek(double seconds, double tolerance, std::function<void()> done) override;
    void setStatusHandler(std::function<void()> handler) override { m_onStatus = std::move(handler); }
    void setPictureHandler(std::function<void(const QImage&)> handler) override;

private:
    void setStatus(Status status);

    // Before the player, which outlives it by nothing.
    QVideoSink m_sink;
    QMediaPlayer m_player;
    Status m_status = Status::Unknown;
    double m_rate = 0;
    std::function<void()> m_onStatus;
    std::function<void(const QImage&)> m_onPicture;
};

class QtScreenVideoPlayerFactory : public ScreenVideoPlayerFactory
{
public:
    explicit QtScreenVideoPlayerFactory(MediaSourcePolicy policy);
    std::unique_ptr<ScreenVideoPlayer> create(const QUrl& url) override;

private:
    MediaSourcePolicy m_policy;
};
