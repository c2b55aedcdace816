#include "Platform/AudioChunkRing.h"

AudioChunkRing::AudioChunkRing(qsizetype byteCapacity, qsizetype chunkCapacity)
    : m_bytes(std::size_t(byteCapacity)), m_sizes(std::size_t(chunkCapacity))
{}

// The bytes are published before their size, so a consumer that sees the size finds the bytes.
// Only this thread fills the rings, so room seen here is still there when the pushes run.
bool AudioChunkRing::push(QByteArrayView chunk)
{
    const auto size = std::size_t(chunk.size());
    if (m_sizes.freeSpace() < 1 || m_bytes.freeSpace() < size) {
        m_overflows.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    m_bytes.push(chunk.data(), size);
    m_sizes.push(qint32(size));
    return true;
}

std::optional<QByteArray> AudioChunkRing::pop()
{
    QByteArray chunk;
    if (!popInto(chunk)) {
        return std::nullopt;
    }
    return chunk;
}

bool AudioChunkRing::popInto(QByteArray& chunk)
{
    const std::optional<qint32> size = m_sizes.pop();
    if (!size) {
        return false;
    }
    chunk.resize(*size);
    m_bytes.pop(chunk.data(), std::size_t(*size));
    return true;
}

void AudioChunkRing::clear()
{
    while (const std::optional<qint32> size = m_sizes.pop()) {
        m_bytes.drop(std::size_t(*size));
    }
}
