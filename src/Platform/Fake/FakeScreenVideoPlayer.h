#pragma once

#include "Platform/ScreenVideoPlayer.h"

#include <QImage>
#include <QList>
#include <QStringList>

// A screen video player driven by hand: the test sets its status, length and position, and
// finishes its seeks.
class FakeScreenVideoPlayer : public ScreenVideoPlayer
{
public:
    explicit FakeScreenVideoPlayer(QUrl url);

    bool hasItem() const override { return true; }
    Status status() const override { return m_status; }
    std::optional<double> duration() const override { return m_duration; }
    double currentTime() const override { return m_time; }
    double rate() const override { return m_rate; }
    void play(double rate) override { m_rate = rate; }
    void pause() override { m_rate = 0; }
    void seek(double seconds, double tolerance, std::function<void()> done) override;
    void setStatusHandler(std::function<void()> handler) override { m_onStatus = std::move(handler); }
    void setPictureHandler(std::function<void(const QImage&)> handler) override
    {
        m_onPicture = std::move(handler);
    }

    // The test's hand.
    void becomes(Status status, std::optional<double> duration = std::nullopt);
    void hear(double seconds) { m_time = seconds; }
    // Hands a picture to whoever shows this player's pictures.
    void show(const QImage& picture) const
    {
        if (m_onPicture) {
            m_onPicture(picture);
        }
    }
    // Completes the oldest seek still waiting.
    void finishSeek();

    QUrl url;
    QStringList seeks;

private:
    Status m_status = Status::Unknown;
    std::optional<double> m_duration;
    double m_time = 0;
    double m_rate = 0;
    std::function<void()> m_onStatus;
    std::function<void(const QImage&)> m_onPicture;
    QList<std::function<void()>> m_pendingSeeks;
};

class FakeScreenVideoPlayerFactory : public ScreenVideoPlayerFactory
{
public:
    std::unique_ptr<ScreenVideoPlayer> create(const QUrl& url) override;

    // Every player made, newest last; owned by the clock.
    QList<FakeScreenVideoPlayer*> made;
    FakeScreenVideoPlayer* playerFor(const QUrl& url) const;
};
