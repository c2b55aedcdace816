#pragma once

#include "Core/Base/SpscRing.h"

#include <QByteArray>
#include <QByteArrayView>

#include <atomic>
#include <optional>

// Chunks of audio bytes from a capture thread to one consumer on another thread, kept whole and in
// order, in memory allocated once by the constructor: push() copies a chunk in without a lock, an
// allocation or a wake-up, so a capture callback can call it for every buffer. A chunk that does
// not fit is dropped and counted; the consumer reads the count and reports it.
class AudioChunkRing
{
public:
    AudioChunkRing(qsizetype byteCapacity, qsizetype chunkCapacity);

    // Producer: copies the chunk in; false (and one more overflow) when it does not fit.
    bool push(QByteArrayView chunk);

    // Consumer: how many chunks are waiting (more may arrive, never fewer).
    qsizetype size() const { return qsizetype(m_sizes.size()); }
    // Consumer: the oldest chunk, or nothing when none is waiting.
    std::optional<QByteArray> pop();
    // Consumer: the oldest chunk into `chunk`, reusing its memory when no one else shares it (so a
    // consumer that keeps one array allocates once); false, with `chunk` untouched, when none waits.
    bool popInto(QByteArray& chunk);
    // Consumer: drops every chunk waiting now.
    void clear();
    // Any thread: the chunks refused since construction.
    quint64 overflowCount() const { return m_overflows.load(std::memory_order_relaxed); }

private:
    SpscRing<char> m_bytes;
    SpscRing<qint32> m_sizes;
    std::atomic<quint64> m_overflows = 0;
};
