#include "Platform/AudioChunkRing.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A chunk of `size` bytes that says which chunk it is in every byte.
QByteArray chunk(int number, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = char((number * 31 + i) & 0xff);
    }
    return bytes;
}

qsizetype sizeOf(int number)
{
    return 1 + (number * 7) % 23;
}

} // namespace

// Chunks of changing sizes go round a small ring many times and each comes out as it went in.
TEST(AudioChunkRingTest, ChunksComeOutWholeAndInOrderAcrossTheWrapAround)
{
    AudioChunkRing ring(64, 4);
    int popped = 0;
    for (int number = 0; number < 500; ++number) {
        ASSERT_TRUE(ring.push(chunk(number, sizeOf(number)))) << number;
        if (number % 3 == 2) {
            while (const std::optional<QByteArray> out = ring.pop()) {
                ASSERT_EQ(*out, chunk(popped, sizeOf(popped))) << popped;
                ++popped;
            }
        }
    }
    while (const std::optional<QByteArray> out = ring.pop()) {
        ASSERT_EQ(*out, chunk(popped, sizeOf(popped)));
        ++popped;
    }
    EXPECT_EQ(popped, 500);
    EXPECT_EQ(ring.overflowCount(), 0u);
}

// While the consumer lags, a chunk that finds too few bytes or no chunk slot left is dropped and
// counted; those already in stay intact and room made by the consumer is used again.
TEST(AudioChunkRingTest, ChunksThatFindNoRoomAreDroppedAndCounted)
{
    struct Case
    {
        const char* name;
        qsizetype bytes;
        qsizetype chunks;
        qsizetype chunkSize;
        int accepted;
    };
    const std::vector<Case> cases = {
        {"bytes run out", 64, 16, 20, 3},
        {"slots run out", 1024, 4, 2, 4},
        {"chunk larger than the ring", 16, 4, 17, 0},
    };
    for (const Case& c : cases) {
        AudioChunkRing ring(c.bytes, c.chunks);
        for (int number = 0; number < 10; ++number) {
            EXPECT_EQ(ring.push(chunk(number, c.chunkSize)), number < c.accepted) << c.name << " " << number;
        }
        EXPECT_EQ(ring.overflowCount(), quint64(10 - c.accepted)) << c.name;
        for (int number = 0; number < c.accepted; ++number) {
            EXPECT_EQ(ring.pop(), chunk(number, c.chunkSize)) << c.name << " " << number;
        }
        EXPECT_FALSE(ring.pop().has_value()) << c.name;
        EXPECT_EQ(ring.push(chunk(10, c.chunkSize)), c.accepted > 0) << c.name;
    }
}

TEST(AudioChunkRingTest, ClearDropsOnlyTheChunksWaiting)
{
    AudioChunkRing ring(64, 8);
    ring.push(chunk(0, 10));
    ring.push(chunk(1, 12));
    ring.clear();
    EXPECT_FALSE(ring.pop().has_value());
    ring.push(chunk(2, 30));
    EXPECT_EQ(ring.pop(), chunk(2, 30));
    EXPECT_EQ(ring.overflowCount(), 0u);
}

// A producer thread pushes as fast as it can, waiting only while the ring is full; the consumer on
// this thread receives every chunk, intact and in order.
TEST(AudioChunkRingTest, AProducerThreadLosesAndReordersNothing)
{
    constexpr int kChunks = 20000;
    AudioChunkRing ring(256, 8);
    std::thread producer([&ring] {
        for (int number = 0; number < kChunks; ++number) {
            const QByteArray bytes = chunk(number, sizeOf(number));
            while (!ring.push(bytes)) {
                std::this_thread::yield();
            }
        }
    });
    int received = 0;
    int firstBroken = -1;
    while (received < kChunks) {
        const std::optional<QByteArray> out = ring.pop();
        if (!out) {
            std::this_thread::yield();
            continue;
        }
        if (firstBroken < 0 && *out != chunk(received, sizeOf(received))) {
            firstBroken = received;
        }
        ++received;
    }
    producer.join();
    EXPECT_EQ(firstBroken, -1);
    EXPECT_FALSE(ring.pop().has_value());
}

TEST(AudioChunkRingTest, PopIntoRefillsOneArrayWithChunksOfEverySize)
{
    AudioChunkRing ring(256, 8);
    QByteArray out;
    for (int number = 0; number < 200; ++number) {
        ASSERT_TRUE(ring.push(chunk(number, sizeOf(number))));
        ASSERT_TRUE(ring.popInto(out));
        ASSERT_EQ(out, chunk(number, sizeOf(number))) << number;
    }
    // Nothing waiting: the array keeps the last chunk.
    EXPECT_FALSE(ring.popInto(out));
    EXPECT_EQ(out, chunk(199, sizeOf(199)));
    // A copy the receiver kept is not overwritten by the next chunk.
    ring.push(chunk(1, 10));
    ring.push(chunk(2, 10));
    ASSERT_TRUE(ring.popInto(out));
    const QByteArray kept = out;
    ASSERT_TRUE(ring.popInto(out));
    EXPECT_EQ(kept, chunk(1, 10));
    EXPECT_EQ(out, chunk(2, 10));
}
