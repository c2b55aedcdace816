#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

// A fixed ring of plain values from one producer thread to one consumer thread, without locks:
// the storage is allocated once by the constructor, push() and pop() only copy and publish an index.
// A push that does not fit as a whole is refused and changes nothing. Everything pushed comes out
// once, in order. Only the producer pushes and only the consumer pops or clears.
template <typename T>
class SpscRing
{
    static_assert(std::is_trivially_copyable_v<T>, "the ring copies its values as bytes");

public:
    // Room for at least `minimumCapacity` values (rounded up to a power of two).
    explicit SpscRing(std::size_t minimumCapacity)
        : m_capacity(std::bit_ceil(minimumCapacity < 1 ? std::size_t(1) : minimumCapacity)),
          m_items(std::make_unique_for_overwrite<T[]>(m_capacity))
    {}

    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    std::size_t capacity() const { return m_capacity; }

    // Producer: how many values fit now (more may fit later, never fewer).
    std::size_t freeSpace() const
    {
        return m_capacity -
               (m_write.load(std::memory_order_relaxed) - m_read.load(std::memory_order_acquire));
    }

    // Producer: appends all `count` values, or none when they do not fit.
    bool push(const T* items, std::size_t count)
    {
        const std::size_t write = m_write.load(std::memory_order_relaxed);
        if (count > m_capacity - (write - m_read.load(std::memory_order_acquire))) {
            return false;
        }
        copyAround(write, count, [this, items](std::size_t slot, std::size_t offset, std::size_t n) {
            std::memcpy(&m_items[slot], items + offset, n * sizeof(T));
        });
        m_write.store(write + count, std::memory_order_release);
        return true;
    }

    bool push(const T& item) { return push(&item, 1); }

    // Consumer: how many values are waiting (more may arrive, never fewer).
    std::size_t size() const
    {
        return m_write.load(std::memory_order_acquire) - m_read.load(std::memory_order_relaxed);
    }

    // Consumer: takes the oldest `count` values, or none when fewer are waiting.
    bool pop(T* items, std::size_t count)
    {
        const std::size_t read = m_read.load(std::memory_order_relaxed);
        if (count > m_write.load(std::memory_order_acquire) - read) {
            return false;
        }
        copyAround(read, count, [this, items](std::size_t slot, std::size_t offset, std::size_t n) {
            std::memcpy(items + offset, &m_items[slot], n * sizeof(T));
        });
        m_read.store(read + count, std::memory_order_release);
        return true;
    }

    std::optional<T> pop()
    {
        T item;
        if (!pop(&item, 1)) {
            return std::nullopt;
        }
        return item;
    }

    // Consumer: drops the oldest `count` values, or none when fewer are waiting.
    bool drop(std::size_t count)
    {
        const std::size_t read = m_read.load(std::memory_order_relaxed);
        if (count > m_write.load(std::memory_order_acquire) - read) {
            return false;
        }
        m_read.store(read + count, std::memory_order_release);
        return true;
    }

    // Consumer: drops everything waiting now.
    void clear() { drop(size()); }

private:
    // Calls `copy(slot, offset, n)` once or twice so that `count` values from position `start` are
    // covered, split where the storage wraps around.
    template <typename Copy>
    void copyAround(std::size_t start, std::size_t count, Copy copy) const
    {
        const std::size_t slot = start & (m_capacity - 1);
        const std::size_t first = std::min(count, m_capacity - slot);
        copy(slot, 0, first);
        if (first < count) {
            copy(0, first, count - first);
        }
    }

    // The two positions live on cache lines of their own, so the threads do not contend for one.
    static constexpr std::size_t kCacheLine = 64;

    const std::size_t m_capacity;
    std::unique_ptr<T[]> m_items;
    // Positions count every value ever pushed or popped; only their difference matters, so they
    // may wrap.
    alignas(kCacheLine) std::atomic<std::size_t> m_write = 0;
    alignas(kCacheLine) std::atomic<std::size_t> m_read = 0;
};
