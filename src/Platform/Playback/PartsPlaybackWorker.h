#pragma once

#include "Platform/Playback/AudioPartDecoder.h"
#include "Platform/Playback/PlaybackFormat.h"
#include "Platform/Playback/PlaybackPosition.h"
#include "Platform/Playback/TempoStretcher.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QUrl>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class PulsePlaybackSink;
class QTimer;

// The playing side of the parts player, on a thread of its own: decodes the queue's parts one
// after another into a single stream, stretches it to the rate and keeps the audio output fed
// between a quarter and half a second ahead, waking only when the output asks for more. The
// position heard is published under a lock for the main thread, and read between feeds as moving
// on with the clock. The tap, when given, sees each block as it is written to the output.
class PartsPlaybackWorker : public QObject
{
    Q_OBJECT

public:
    PartsPlaybackWorker(QList<QUrl> parts, QList<double> lengths, PlaybackTap tap = {});
    ~PartsPlaybackWorker() override;

    // Follows a command: a new generation starts the queue anew at its position.
    void apply(const PlaybackCommand& command);
    PlaybackPosition position() const;
    void publish(const PlaybackPosition& position);

signals:
    // A part was heard to its end (the last one: the queue ran out).
    void partEnded(int part, quint64 generation);

private:
    // Written output frames up to `outputEnd` end at `seconds` of `part`.
    struct Mark
    {
        qint64 outputEnd = 0;
        int part = 0;
        double seconds = 0;
    };

    // How the position read moves on from the one published: at `rate` seconds of the part per
    // second since `since`, up to `until` (a rate of 0 stands still).
    struct Advance
    {
        double rate = 0;
        QElapsedTimer since;
        double until = 0;
    };

    void publishAdvancing(const PlaybackPosition& position, const Advance& advance);
    void restart(const PlaybackCommand& command);
    void startOutput();
    void stopOutput();
    void feed();
    // A feed the output asked for.
    void feedWanted();
    bool readChunk(std::vector<float>& output);
    void advanceCursor(qint64 frames);
    void followHeard();
    qint64 heardFrames() const;

    QList<QUrl> m_parts;
    QList<double> m_lengths;
    PlaybackTap m_tap;
    PlaybackCommand m_command;
    mutable QMutex m_positionLock;
    PlaybackPosition m_position;
    Advance m_advance;

    std::unique_ptr<PulsePlaybackSink> m_sink;
    // Whether a feed the output asked for waits in this thread's queue.
    std::atomic<bool> m_feedPosted{false};
    QTimer* m_drainCheck = nullptr;
    bool m_outputStarted = false;

    int m_decodingPart = -1;
    std::unique_ptr<AudioPartDecoder> m_decoder;
    std::unique_ptr<TempoStretcher> m_stretcher;
    bool m_inputDone = true;
    int m_cursorPart = -1;
    double m_cursorSeconds = 0;
    qint64 m_written = 0;
    std::deque<Mark> m_marks;
    std::vector<float> m_decoded;
    // Stretched samples; those from `m_unwrittenFrom` on are not written yet.
    std::vector<float> m_stretched;
    std::size_t m_unwrittenFrom = 0;
    // What one feed writes.
    std::vector<float> m_batch;
    int m_heardPart = -1;
    // Since when everything written counts as played; invalid while it does not.
    QElapsedTimer m_drainingSince;
};
