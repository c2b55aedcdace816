/*
 * Passes screen frames from the capture thread to an encoder on the writer's own thread. append()
 * takes a free place, copies the picture and queues its index; run() encodes it and gives the
 * place back. Each queued frame releases the semaphore once and the finish request releases it
 * once more, so a wake-up that finds no filled place means the end. The outcome is then stored
 * under m_finishMutex for finishNow(), which finish() and the destructor both use.
 */
#include "Services/Meeting/VideoWriter.h"

#include "Platform/VideoEncoder.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>

Result<std::unique_ptr<VideoWriter>, QString> VideoWriter::create(VideoEncoderFactory& encoders,
                                                                  const QString& path, int width, int height)
{
    auto encoder = encoders.create(path, width, height);
    if (!encoder) {
        return makeError(encoder.error());
    }
    return std::unique_ptr<VideoWriter>(new VideoWriter(std::move(*encoder), width, height));
}

VideoWriter::VideoWriter(std::unique_ptr<VideoEncoder> encoder, int width, int height)
    : m_encoder(std::move(encoder)), m_slots(kQueueDepth), m_free(kQueueDepth), m_filled(kQueueDepth)
{
    for (int i = 0; i < kQueueDepth; ++i) {
        // Four bytes per pixel: a 1920 x 1080 place holds 8,294,400 bytes.
        m_slots[std::size_t(i)].pixels.resize(std::size_t(width) * std::size_t(height) * 4);
        m_free.push(i);
    }
    // Started last, because run() uses the places and both rings at once.
    m_thread = std::thread([this] { run(); });
}

VideoWriter::~VideoWriter()
{
    finishNow();
}

void VideoWriter::append(const ScreenFrame& frame)
{
    if (!frame.complete || !frame.pixels || frame.width <= 0 || frame.height <= 0 ||
        m_finishRequested.load()) {
        return;
    }
    const std::optional<int> index = m_free.pop();
    if (!index) {
        m_dropped.fetch_add(1);
        return;
    }
    Slot& slot = m_slots[std::size_t(*index)];
    const auto bytes = std::size_t(frame.bytesPerLine) * std::size_t(frame.height);
    // Rows may be padded, so the frame's bytes can exceed width x height x 4 even at the expected
    // size.
    if (slot.pixels.size() < bytes) {
        slot.pixels.resize(bytes);
    }
    std::memcpy(slot.pixels.data(), frame.pixels, bytes);
    slot.frame = frame;
    // The copied frame still points at the source's pixels; it must point at the place's own copy,
    // which the writer reads later.
    slot.frame.pixels = slot.pixels.data();
    // The index goes in before the wake-up; the other way round, run() could find the ring empty
    // and end early.
    m_filled.push(*index);
    m_wake.release();
}

void VideoWriter::run()
{
    for (;;) {
        m_wake.acquire();
        const std::optional<int> index = m_filled.pop();
        if (!index) {
            break;
        }
        write(m_slots[std::size_t(*index)]);
        m_free.push(*index);
    }
    // The encoder is asked to finish only if the file was started and no frame failed to encode.
    const bool completed = m_started && !m_failed && m_encoder->finish().has_value();
    const std::lock_guard lock(m_finishMutex);
    m_finishResult = completed;
    m_finished.notify_all();
}

// The first complete frame starts the file; a start that fails is tried again by the next frame.
void VideoWriter::write(Slot& slot)
{
    // After a failure the remaining places are still emptied and returned, but nothing more is
    // encoded.
    if (m_failed) {
        return;
    }
    if (!m_started) {
        if (!m_encoder->begin()) {
            return;
        }
        m_started = true;
        m_timeZeroUs = slot.frame.timestampUs;
    }
    if (!m_encoder->encode(slot.frame, slot.frame.timestampUs - m_timeZeroUs)) {
        m_failed = true;
    }
}

// The frames already handed over are written first: the wake-up that ends the thread comes after
// theirs. A frame that races with the request may still be written or dropped.
bool VideoWriter::finishNow()
{
    // Only the first request releases the semaphore, which keeps its count within six frames plus
    // one.
    if (!m_finishRequested.exchange(true)) {
        m_wake.release();
    }
    std::unique_lock lock(m_finishMutex);
    m_finished.wait(lock, [this] { return m_finishResult.has_value(); });
    const bool result = *m_finishResult;
    lock.unlock();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
    }
    return result;
}

QCoro::Task<bool> VideoWriter::finish()
{
    // The blocking wait moves to a pool thread, so the awaiting thread stays free. The writer must
    // outlive this task.
    QFuture<bool> finished = QtConcurrent::run([this] { return finishNow(); });
    const bool result = co_await finished;
    co_return result;
}

qint64 VideoWriter::droppedFrames() const
{
    return m_dropped.load();
}
