#include "send_queue.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace ecusim {
namespace {

using Time = SendQueue::Time;

std::vector<std::uint8_t> popDue(SendQueue& queue, Time now) {
    std::array<Outgoing, 8> out{};
    const std::size_t count = queue.popDue(now, out);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i) bytes.push_back(out[i].byte);
    return bytes;
}

TEST(SendQueueTest, ReleasesBytesByDueTimeKeepingTheOrderOfEqualTimes) {
    SendQueue queue;
    queue.push(Time(700), 0xA1);  // a late answer of an earlier request
    queue.push(Time(500), 0x02);  // the next request's echo and answer
    queue.push(Time(500), 0x20);
    EXPECT_EQ(queue.nextDue(), Time(500));
    EXPECT_EQ(popDue(queue, Time(499)), std::vector<std::uint8_t>{});
    EXPECT_EQ(popDue(queue, Time(600)), (std::vector<std::uint8_t>{0x02, 0x20}));
    EXPECT_EQ(queue.nextDue(), Time(700));
    EXPECT_EQ(popDue(queue, Time(700)), std::vector<std::uint8_t>{0xA1});
    EXPECT_EQ(queue.nextDue(), std::nullopt);
}

TEST(SendQueueTest, KeepsEachBytesSenderRate) {
    SendQueue queue;
    queue.push(Time(5), 0x10);
    queue.push(Time(5), 0x55, 4800);
    std::array<Outgoing, 2> out{};
    ASSERT_EQ(queue.popDue(Time(5), out), 2u);
    EXPECT_EQ(out[0].senderRate, kCableEcho);
    EXPECT_EQ(out[1].senderRate, 4800u);
}

TEST(SendQueueTest, PopsNoMoreThanFitsAndKeepsTheRest) {
    SendQueue queue;
    for (int i = 0; i < 10; ++i) queue.push(Time(0), static_cast<std::uint8_t>(i));
    EXPECT_EQ(popDue(queue, Time(0)), (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(popDue(queue, Time(0)), (std::vector<std::uint8_t>{8, 9}));
}

TEST(SendQueueTest, RefusesBytesBeyondItsCapacity) {
    SendQueue queue;
    for (std::size_t i = 0; i < SendQueue::capacity; ++i) ASSERT_TRUE(queue.push(Time(1), 0));
    EXPECT_FALSE(queue.push(Time(0), 0xEE));
    EXPECT_EQ(queue.nextDue(), Time(1)) << "the refused byte left no trace";
}

}  // namespace
}  // namespace ecusim
