#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// Plays the audio parts of one recording back to back, like a queue: the queue holds the parts from
// the one it was filled from to the last, the head is the part playing, and a part that ends gives
// way to the next without a gap. Times are the current part's own seconds. Called on the main
// thread; the end handler is called there too.
class AudioPartsPlayer
{
public:
    // The part that has just been played to its end, by its index in the list the player was made with.
    using EndHandler = std::function<void(int part)>;

    virtual ~AudioPartsPlayer() = default;

    // Empties the queue and fills it with the parts from `part` to the last, at that part's start.
    virtual void queueFrom(int part) = 0;
    // Moves to an exact position in the current part; nothing happens with an empty queue.
    virtual void seek(double seconds) = 0;
    // Starts (or goes on) at `rate`: 1 keeps the recording's speed, higher rates keep the pitch.
    virtual void play(double rate) = 0;
    virtual void setRate(double rate) = 0;
    virtual void pause() = 0;

    // The part at the head of the queue, none once the queue has run out.
    virtual std::optional<int> currentPart() const = 0;
    // The position heard in the current part.
    virtual double currentTime() const = 0;

    virtual void setEndHandler(EndHandler handler) = 0;
};

// Measures audio parts and makes players over them.
class AudioPartsPlayerFactory
{
public:
    virtual ~AudioPartsPlayerFactory() = default;

    // Why no part can be played at all (what the player needs is not installed), in the
    // interface's language; none when parts can be measured and played. Asked after a measure, when
    // the answer costs nothing.
    virtual std::optional<QString> unavailable() const { return std::nullopt; }

    // The part's length in seconds, none when it cannot be opened or read. Blocks: called on a
    // worker thread, any number at a time.
    virtual std::optional<double> measure(const QUrl& part) const = 0;

    // A player over the parts with the lengths measured for them (in the same order), queued from
    // the first part and paused.
    virtual std::unique_ptr<AudioPartsPlayer> create(const QList<QUrl>& parts,
                                                     const QList<double>& lengths) = 0;
};
