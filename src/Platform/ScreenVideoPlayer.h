#pragma once

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QImage;

// One screen video of a recorded meeting, played muted and without waiting for buffering: a rate
// set on it takes effect at once. Called on the main thread; its handlers are called there too.
class ScreenVideoPlayer
{
public:
    enum class Status
    {
        Unknown,
        Ready,
        Failed
    };

    virtual ~ScreenVideoPlayer() = default;

    // Whether the player has a video to play at all.
    virtual bool hasItem() const = 0;
    virtual Status status() const = 0;
    // The video's length once known.
    virtual std::optional<double> duration() const = 0;
    virtual double currentTime() const = 0;
    // 0 while paused.
    virtual double rate() const = 0;
    virtual void play(double rate) = 0;
    virtual void pause() = 0;
    // Moves to `seconds` (within `tolerance` either way) and calls `done` once it has, or once the
    // seek was given up.
    virtual void seek(double seconds, double tolerance, std::function<void()> done) = 0;
    // Called whenever the status changes.
    virtual void setStatusHandler(std::function<void()> handler) = 0;
    // Called with each new picture of the video; none sends them nowhere.
    virtual void setPictureHandler(std::function<void(const QImage&)> handler) = 0;
};

class ScreenVideoPlayerFactory
{
public:
    virtual ~ScreenVideoPlayerFactory() = default;
    virtual std::unique_ptr<ScreenVideoPlayer> create(const QUrl& url) = 0;
};
