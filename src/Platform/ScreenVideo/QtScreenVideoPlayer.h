#pragma once

#include "Platform/MediaSourcePolicy.h"
#include "Platform/ScreenVideoPlayer.h"

#include <QMediaPlayer>

// A screen video through Qt Multimedia's player, with no audio output (muted). An address the
// media policy refuses is never opened: the player reports it failed.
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
    void setVideoOutput(QVideoSink* sink) override;

private:
    void setStatus(Status status);

    QMediaPlayer m_player;
    Status m_status = Status::Unknown;
    double m_rate = 0;
    std::function<void()> m_onStatus;
};

class QtScreenVideoPlayerFactory : public ScreenVideoPlayerFactory
{
public:
    explicit QtScreenVideoPlayerFactory(MediaSourcePolicy policy);
    std::unique_ptr<ScreenVideoPlayer> create(const QUrl& url) override;

private:
    MediaSourcePolicy m_policy;
};
