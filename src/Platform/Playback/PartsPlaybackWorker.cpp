#include "Platform/Playback/PartsPlaybackWorker.h"

#include "Platform/Playback/PlaybackFormat.h"
#include "Platform/Playback/PulsePlaybackSink.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The decoder reads in blocks of this many frames.
constexpr int kPlaybackReadFrames = 4096;
// Once everything is written, the end is looked for this often (the output says when it has run
// dry; this covers one that never does).
constexpr int kPlaybackDrainCheckMs = 200;
// The output's count of frames played is rounded: this close to the end counts as the end.
constexpr qint64 kPlaybackDrainSlack = 48;
constexpr int kPlaybackDrainMs = 1000;

} // namespace

PartsPlaybackWorker::PartsPlaybackWorker(QList<QUrl> parts, QList<double> lengths, PlaybackTap tap)
    : m_parts(std::move(parts)), m_lengths(std::move(lengths)), m_tap(std::move(tap))
{}

PartsPlaybackWorker::~PartsPlaybackWorker()
{
    // The output goes first, so that it asks for no more feeds; then the commands and feeds still
    // queued for this worker, none of which may reach a worker half destroyed. Nothing posts new
    // ones by now: the player is waiting for this thread to end.
    stopOutput();
    m_sink.reset();
    QCoreApplication::removePostedEvents(this);
}

PlaybackPosition PartsPlaybackWorker::position() const
{
    QMutexLocker locker(&m_positionLock);
    PlaybackPosition position = m_position;
    if (m_advance.rate > 0) {
        position.seconds = std::min(
            position.seconds + double(m_advance.since.elapsed()) / 1000 * m_advance.rate, m_advance.until);
    }
    return position;
}

void PartsPlaybackWorker::publish(const PlaybackPosition& position)
{
    publishAdvancing(position, Advance{});
}

void PartsPlaybackWorker::publishAdvancing(const PlaybackPosition& position, const Advance& advance)
{
    QMutexLocker locker(&m_positionLock);
    if (position.generation >= m_position.generation) {
        m_position = position;
        m_advance = advance;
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
    m_sink->setPaused(!command.playing);
    if (command.playing) {
        feed();
        return;
    }
    followHeard();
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
    m_stretched.clear();
    m_unwrittenFrom = 0;
    publish(PlaybackPosition{command.generation, m_cursorPart, m_cursorSeconds});
    if (command.playing && inQueue) {
        startOutput();
    }
}

void PartsPlaybackWorker::startOutput()
{
    if (!m_sink) {
        // The output asks from PulseAudio's thread: one feed at a time is posted to this one.
        m_sink = std::make_unique<PulsePlaybackSink>([this] {
            if (!m_feedPosted.exchange(true)) {
                QMetaObject::invokeMethod(this, &PartsPlaybackWorker::feedWanted, Qt::QueuedConnection);
            }
        });
        m_drainCheck = new QTimer(this);
        m_drainCheck->setSingleShot(true);
        connect(m_drainCheck, &QTimer::timeout, this, &PartsPlaybackWorker::feed);
    }
    m_written = 0;
    m_drainingSince.invalidate();
    m_marks.clear();
    m_outputStarted = m_sink->start();
    if (m_outputStarted) {
        feed();
    }
}

void PartsPlaybackWorker::stopOutput()
{
    if (m_drainCheck) {
        m_drainCheck->stop();
    }
    if (m_sink && m_outputStarted) {
        m_sink->stop();
    }
    m_outputStarted = false;
}

void PartsPlaybackWorker::feedWanted()
{
    m_feedPosted = false;
    feed();
}

void PartsPlaybackWorker::feed()
{
    if (!m_outputStarted || !m_command.playing) {
        return;
    }
    // The output asks once half of it is free; it is then filled in one write (each write is a
    // message to the server and a wake-up of its thread). (The output may hold less than was asked
    // for.)
    qint64 room = m_sink->bytesFree() / PlaybackFormat::kBytesPerFrame;
    m_batch.clear();
    while (room > 0) {
        if (m_unwrittenFrom == m_stretched.size()) {
            m_stretched.clear();
            m_unwrittenFrom = 0;
            if (!readChunk(m_stretched)) {
                break;
            }
            continue;
        }
        const float* samples = m_stretched.data() + m_unwrittenFrom;
        const auto frames =
            std::min<qint64>(room, qint64(m_stretched.size() - m_unwrittenFrom) / PlaybackFormat::kChannels);
        m_batch.insert(m_batch.end(), samples, samples + frames * PlaybackFormat::kChannels);
        if (m_tap) {
            m_tap(m_command.generation, samples, frames);
        }
        m_unwrittenFrom += std::size_t(frames * PlaybackFormat::kChannels);
        room -= frames;
        m_written += frames;
        advanceCursor(frames);
    }
    m_sink->write(reinterpret_cast<const char*>(m_batch.data()), qint64(m_batch.size() * sizeof(float)));
    followHeard();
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
    return std::clamp<qint64>(processed, 0, m_written);
}

void PartsPlaybackWorker::followHeard()
{
    const qint64 heard = heardFrames();
    while (m_marks.size() > 1 && m_marks.front().outputEnd < heard) {
        m_marks.pop_front();
    }
    // Everything was handed over: the end is heard once the output has run dry (it reports being
    // idle), or, should it never say so, a second after the last frame was counted as played.
    const bool allWritten = m_inputDone && m_unwrittenFrom == m_stretched.size();
    if (!allWritten || heard + kPlaybackDrainSlack < m_written) {
        m_drainingSince.invalidate();
    } else if (!m_drainingSince.isValid()) {
        m_drainingSince.start();
    }
    if (allWritten && m_command.playing && !m_drainCheck->isActive()) {
        m_drainCheck->start(kPlaybackDrainCheckMs);
    }
    const bool drained =
        allWritten &&
        (m_sink->isIdle() || (m_drainingSince.isValid() && m_drainingSince.elapsed() >= kPlaybackDrainMs));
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
    // Between feeds the position read moves on with the clock, up to the last second of this part
    // written.
    Advance advance;
    if (m_command.playing) {
        advance.rate = m_command.rate;
        advance.since.start();
        const auto last = std::find_if(m_marks.rbegin(), m_marks.rend(),
                                       [&](const Mark& written) { return written.part == mark.part; });
        advance.until = last->seconds;
    }
    publishAdvancing(PlaybackPosition{m_command.generation, mark.part, seconds}, advance);
}
