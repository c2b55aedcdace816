#include "Platform/Playback/PartsPlaybackWorker.h"

#include "Platform/Playback/PlaybackFormat.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The audio output holds half a second; the decoder reads in blocks of this many frames.
constexpr int kPlaybackBufferBytes = PlaybackFormat::kSampleRate / 2 * PlaybackFormat::kBytesPerFrame;
constexpr int kPlaybackReadFrames = 4096;
// The output is fed when half of it has played: the feeder sleeps until then, and looks again at
// least this often (and at most this often while the output stays full).
constexpr int kPlaybackFeedMinMs = 10;
constexpr int kPlaybackFeedMaxMs = 200;
// The output's count of frames played is rounded: this close to the end counts as the end.
constexpr qint64 kPlaybackDrainSlack = 48;
constexpr int kPlaybackDrainMs = 1000;

} // namespace

PartsPlaybackWorker::PartsPlaybackWorker(QList<QUrl> parts, QList<double> lengths, PlaybackTap tap)
    : m_parts(std::move(parts)), m_lengths(std::move(lengths)), m_tap(std::move(tap))
{}

PartsPlaybackWorker::~PartsPlaybackWorker()
{
    // Commands still queued for this worker go first: tearing the audio output down may dispatch
    // events, and none may reach a worker half destroyed. Nothing posts new ones by now: the player
    // is waiting for this thread to end.
    QCoreApplication::removePostedEvents(this);
    stopOutput();
    delete std::exchange(m_sink, nullptr);
}

PlaybackPosition PartsPlaybackWorker::position() const
{
    QMutexLocker locker(&m_positionLock);
    return m_position;
}

void PartsPlaybackWorker::publish(const PlaybackPosition& position)
{
    QMutexLocker locker(&m_positionLock);
    if (position.generation >= m_position.generation) {
        m_position = position;
    }
}

void PartsPlaybackWorker::apply(const PlaybackCommand& command)
{
    if (command.generation != m_command.generation) {
        m_command = command;
        restart(command);
        return;
    }
    m_command.playing = command.playing;
    if (!m_sink || !m_outputStarted) {
        if (command.playing && !m_inputDone) {
            startOutput();
        }
        return;
    }
    if (command.playing) {
        m_sink->resume();
        feed();
    } else {
        m_sink->suspend();
    }
}

void PartsPlaybackWorker::restart(const PlaybackCommand& command)
{
    stopOutput();
    const bool inQueue = command.part >= 0 && command.part < m_parts.size();
    m_decodingPart = inQueue ? command.part : -1;
    m_decoder = inQueue
                    ? AudioPartDecoder::open(m_parts[command.part], m_lengths[command.part], command.seconds)
                    : nullptr;
    m_stretcher = std::make_unique<TempoStretcher>(command.rate);
    m_inputDone = !inQueue;
    m_cursorPart = inQueue ? command.part : -1;
    m_cursorSeconds = inQueue ? std::clamp(command.seconds, 0.0, m_lengths[command.part]) : 0.0;
    m_heardPart = m_cursorPart;
    m_marks.clear();
    m_unwritten.clear();
    publish(PlaybackPosition{command.generation, m_cursorPart, m_cursorSeconds});
    if (command.playing && inQueue) {
        startOutput();
    }
}

void PartsPlaybackWorker::startOutput()
{
    if (!m_sink) {
        QAudioFormat format;
        format.setSampleRate(PlaybackFormat::kSampleRate);
        format.setChannelCount(PlaybackFormat::kChannels);
        format.setSampleFormat(QAudioFormat::Float);
        m_sink = new QAudioSink(QMediaDevices::defaultAudioOutput(), format, this);
        m_sink->setBufferSize(kPlaybackBufferBytes);
        m_feeder = new QTimer(this);
        m_feeder->setSingleShot(true);
        connect(m_feeder, &QTimer::timeout, this, &PartsPlaybackWorker::feed);
    }
    m_written = 0;
    m_drainingSince.invalidate();
    m_marks.clear();
    m_output = m_sink->start();
    m_outputStarted = m_output != nullptr;
    if (m_outputStarted) {
        feed();
    }
}

void PartsPlaybackWorker::stopOutput()
{
    if (m_feeder) {
        m_feeder->stop();
    }
    if (m_sink && m_outputStarted) {
        m_sink->stop();
    }
    m_output = nullptr;
    m_outputStarted = false;
}

void PartsPlaybackWorker::feed()
{
    if (!m_outputStarted || !m_command.playing) {
        return;
    }
    // The output is filled once half of it is free: between, the feeder sleeps.
    // (The output may hold less than was asked for.)
    const bool hungry = m_sink->bytesFree() >= m_sink->bufferSize() / 2;
    while (hungry && m_sink->bytesFree() > 0) {
        if (m_unwritten.isEmpty()) {
            m_stretched.clear();
            if (!readChunk(m_stretched)) {
                break;
            }
            m_unwritten = QByteArray(reinterpret_cast<const char*>(m_stretched.data()),
                                     qsizetype(m_stretched.size() * sizeof(float)));
            continue;
        }
        const qint64 wrote = m_output->write(m_unwritten.left(
            m_sink->bytesFree() / PlaybackFormat::kBytesPerFrame * PlaybackFormat::kBytesPerFrame));
        if (wrote <= 0) {
            break;
        }
        const qint64 frames = wrote / PlaybackFormat::kBytesPerFrame;
        if (m_tap) {
            m_tap(m_command.generation, reinterpret_cast<const float*>(m_unwritten.constData()), frames);
        }
        m_unwritten.remove(0, wrote);
        m_written += frames;
        advanceCursor(frames);
    }
    followHeard();
    scheduleFeed();
}

void PartsPlaybackWorker::scheduleFeed()
{
    if (!m_outputStarted || !m_command.playing) {
        return;
    }
    // Until half of what is queued has played.
    const qint64 queued = (m_sink->bufferSize() - m_sink->bytesFree()) / PlaybackFormat::kBytesPerFrame;
    const qint64 spare = queued - m_sink->bufferSize() / PlaybackFormat::kBytesPerFrame / 2;
    const int wait = int(spare * 1000 / PlaybackFormat::kSampleRate);
    m_feeder->start(std::clamp(wait, kPlaybackFeedMinMs, kPlaybackFeedMaxMs));
}

bool PartsPlaybackWorker::readChunk(std::vector<float>& output)
{
    while (output.empty()) {
        if (m_inputDone) {
            return false;
        }
        m_decoded.clear();
        if (m_decoder) {
            m_decoder->read(m_decoded, kPlaybackReadFrames);
        }
        const bool partDone = !m_decoder || m_decoder->atEnd();
        if (partDone) {
            ++m_decodingPart;
            while (m_decodingPart < m_parts.size() && m_lengths[m_decodingPart] <= 0) {
                ++m_decodingPart;
            }
            m_inputDone = m_decodingPart >= m_parts.size();
            m_decoder = m_inputDone
                            ? nullptr
                            : AudioPartDecoder::open(m_parts[m_decodingPart], m_lengths[m_decodingPart], 0);
            if (!m_inputDone && !m_decoder) {
                // A part that cannot be opened now plays as silence of its measured length.
                m_decoded.insert(m_decoded.end(),
                                 std::size_t(m_lengths[m_decodingPart] * PlaybackFormat::kSampleRate) *
                                     PlaybackFormat::kChannels,
                                 0.0f);
            }
        }
        m_stretcher->process(m_decoded, output, m_inputDone);
    }
    return true;
}

void PartsPlaybackWorker::advanceCursor(qint64 frames)
{
    if (m_cursorPart < 0) {
        return;
    }
    double seconds = double(frames) * m_command.rate / PlaybackFormat::kSampleRate;
    while (m_cursorPart + 1 < m_parts.size() && m_cursorSeconds + seconds > m_lengths[m_cursorPart]) {
        seconds -= std::max(0.0, m_lengths[m_cursorPart] - m_cursorSeconds);
        ++m_cursorPart;
        m_cursorSeconds = 0;
    }
    m_cursorSeconds = std::min(m_cursorSeconds + seconds, m_lengths[m_cursorPart]);
    m_marks.push_back(Mark{m_written, m_cursorPart, m_cursorSeconds});
}

qint64 PartsPlaybackWorker::heardFrames() const
{
    const qint64 processed = m_sink->processedUSecs() * PlaybackFormat::kSampleRate / 1000000;
    const qint64 queued = (m_sink->bufferSize() - m_sink->bytesFree()) / PlaybackFormat::kBytesPerFrame;
    return std::clamp<qint64>(std::min(processed, m_written - queued), 0, m_written);
}

void PartsPlaybackWorker::followHeard()
{
    const qint64 heard = heardFrames();
    while (m_marks.size() > 1 && m_marks.front().outputEnd < heard) {
        m_marks.pop_front();
    }
    // Everything was handed over: the end is heard once the output has run dry (it reports being
    // idle), or, should it never say so, a second after the last frame was counted as played.
    const bool allWritten = m_inputDone && m_unwritten.isEmpty();
    if (!allWritten || heard + kPlaybackDrainSlack < m_written) {
        m_drainingSince.invalidate();
    } else if (!m_drainingSince.isValid()) {
        m_drainingSince.start();
    }
    const bool drained =
        allWritten && (m_sink->state() == QAudio::IdleState ||
                       (m_drainingSince.isValid() && m_drainingSince.elapsed() >= kPlaybackDrainMs));
    if (drained) {
        const int last = int(m_parts.size()) - 1;
        for (int part = std::max(m_heardPart, 0); part <= last && m_heardPart >= 0; ++part) {
            emit partEnded(part, m_command.generation);
        }
        m_heardPart = -1;
        m_marks.clear();
        publish(PlaybackPosition{m_command.generation, -1, 0});
        stopOutput();
        return;
    }
    if (m_marks.empty()) {
        return;
    }
    const Mark& mark = m_marks.front();
    const double behind = double(mark.outputEnd - heard) * m_command.rate / PlaybackFormat::kSampleRate;
    const double seconds = std::max(0.0, mark.seconds - behind);
    for (int part = m_heardPart; part >= 0 && part < mark.part; ++part) {
        emit partEnded(part, m_command.generation);
    }
    m_heardPart = mark.part;
    publish(PlaybackPosition{m_command.generation, mark.part, seconds});
}
