/*
 * Checks the ring's all-or-nothing moves: push, pop and drop of a run either handle the whole run
 * or refuse and change nothing. The tests run on one thread, so they cover the arithmetic of
 * positions and not the exchange between threads.
 */
#include "Core/Base/SpscRing.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

TEST(SpscRingTest, RoundsUpTheCapacityAndRefusesWhatDoesNotFitAsAWhole)
{
    SpscRing<int> ring(5);
    EXPECT_EQ(ring.capacity(), 8u);

    const std::vector<int> six{1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(ring.push(six.data(), six.size()));
    // Three do not fit in the two free places, so not even the first two go in and the size stays
    // 6.
    EXPECT_FALSE(ring.push(six.data(), 3));
    EXPECT_EQ(ring.size(), 6u);
    EXPECT_EQ(ring.freeSpace(), 2u);

    std::vector<int> out(7);
    EXPECT_FALSE(ring.pop(out.data(), 7));
    EXPECT_TRUE(ring.pop(out.data(), 6));
    EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + 6), six);
    EXPECT_FALSE(ring.pop().has_value());
}

// Runs of every length cross the end of the storage at every offset and come out whole.
TEST(SpscRingTest, RunsThatCrossTheEndOfTheStorageComeOutWhole)
{
    SpscRing<int> ring(16);
    int next = 0;
    for (std::size_t length = 1; length <= 16; ++length) {
        for (int round = 0; round < 17; ++round) {
            std::vector<int> in(length);
            std::iota(in.begin(), in.end(), next);
            next += int(length);
            // At length 16 the run fills the ring, so no place is kept back to tell full from
            // empty.
            ASSERT_TRUE(ring.push(in.data(), in.size())) << length << "/" << round;
            std::vector<int> out(length);
            ASSERT_TRUE(ring.pop(out.data(), out.size())) << length << "/" << round;
            ASSERT_EQ(out, in) << length << "/" << round;
        }
    }
    EXPECT_EQ(ring.size(), 0u);
}

TEST(SpscRingTest, DropAndClearTakeOnlyWhatIsWaiting)
{
    SpscRing<char> ring(8);
    ring.push("abcdef", 6);
    EXPECT_FALSE(ring.drop(7));
    EXPECT_TRUE(ring.drop(2));
    EXPECT_EQ(ring.pop(), 'c');
    ring.clear();
    EXPECT_EQ(ring.size(), 0u);
    EXPECT_EQ(ring.freeSpace(), 8u);
}
