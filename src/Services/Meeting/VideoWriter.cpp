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
    return std::unique_ptr<VideoWriter>(new VideoWriter(std::move(*encoder)));
}

VideoWriter::VideoWriter(std::unique_ptr<VideoEncoder> encoder) : m_encoder(std::move(encoder))
{
    for (int i = 0; i < kQueueDepth; ++i) {
        m_free.push_back(std::make_unique<Slot>());
    }
    m_thread = std::thread([this] { run(); });
}

VideoWriter::~VideoWriter()
{
    finishNow();
}

void VideoWriter::append(const ScreenFrame& frame)
{
    if (!frame.complete || !frame.pixels || frame.width <= 0 || frame.height <= 0) {
        return;
    }
    std::unique_ptr<Slot> slot;
    {
        const std::lock_guard lock(m_mutex);
        if (m_finishRequested || m_free.empty()) {
            ++m_dropped;
            return;
        }
        slot = std::move(m_free.back());
        m_free.pop_back();
    }
    const auto bytes = std::size_t(frame.bytesPerLine) * std::size_t(frame.height);
    slot->pixels.resize(bytes);
    std::memcpy(slot->pixels.data(), frame.pixels, bytes);
    slot->frame = frame;
    slot->frame.pixels = slot->pixels.data();
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.push_back(std::move(slot));
    }
    m_wake.notify_one();
}

void VideoWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_finishRequested || !m_waiting.empty(); });
        if (m_waiting.empty()) {
            break;
        }
        std::unique_ptr<Slot> slot = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        write(*slot);
        lock.lock();
        m_free.push_back(std::move(slot));
    }
    lock.unlock();
    const bool completed = m_started && !m_failed && m_encoder->finish().has_value();
    lock.lock();
    m_finishResult = completed;
    m_finished.notify_all();
}

// The first complete frame starts the file; a start that fails is tried again by the next frame.
void VideoWriter::write(Slot& slot)
{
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

bool VideoWriter::finishNow()
{
    std::unique_lock lock(m_mutex);
    m_finishRequested = true;
    m_wake.notify_all();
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
    QFuture<bool> finished = QtConcurrent::run([this] { return finishNow(); });
    const bool result = co_await finished;
    co_return result;
}

qint64 VideoWriter::droppedFrames() const
{
    const std::lock_guard lock(m_mutex);
    return m_dropped;
}
