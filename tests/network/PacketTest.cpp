/*
 * Checks the byte buffer that network messages are written to and read from, and the queue that
 * holds them. A packet has one cursor for both reading and writing, so a test rewinds it before
 * reading back what it wrote. Access outside the valid range must give zeros, leave the cursor
 * within the length and set an error that later calls do not clear. The queue tests cover copying,
 * order, the size limit and who deletes a packet.
 */
#include "network/Packet.h"
#include "app/AppLog.h"
#include "network/PacketQueue.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

using ::testing::ElementsAre;

namespace
{

// Copies the written length, not the whole capacity.
std::vector<unsigned char> Bytes(const Packet& p)
{
    return std::vector<unsigned char>(p.GetData(), p.GetData() + p.GetLength());
}

TEST(PacketTest, WritesAreLittleEndianAndReadBackInOrder)
{
    Packet p(0);
    p.WriteU8(25);
    p.WriteS8(-2);
    p.WriteU16(0xBEEF);
    p.WriteS16(-3);
    p.WriteU32(0x12345678u);
    p.WriteS32(-70000);
    const unsigned char raw[] = {9, 8, 7};
    p.WriteBuffer(raw, 3);
    // Negative values are stored in two's complement, lowest byte first: -70000 is 0xFFFEEE90 and
    // becomes 90 EE FE FF.
    EXPECT_THAT(Bytes(p), ElementsAre(25, 0xFE, 0xEF, 0xBE, 0xFD, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x90, 0xEE,
                                      0xFE, 0xFF, 9, 8, 7));
    EXPECT_EQ(p.GetCursor(), p.GetLength());

    p.SetCursor(0);
    EXPECT_EQ(p.PokeU8(), 25);
    EXPECT_EQ(p.ReadU8(), 25);
    EXPECT_EQ(p.ReadS8(), -2);
    EXPECT_EQ(p.ReadU16(), 0xBEEF);
    EXPECT_EQ(p.ReadS16(), -3);
    EXPECT_EQ(p.ReadU32(), 0x12345678u);
    EXPECT_EQ(p.ReadS32(), -70000);
    unsigned char back[3] = {};
    p.ReadBuffer(back, 3);
    EXPECT_THAT(back, ElementsAre(9, 8, 7));
    EXPECT_FALSE(p.HasError());
    EXPECT_EQ(p.PokeU8(), 0); // at the end
}

TEST(PacketTest, InsertOverwritesWithoutMovingTheCursor)
{
    Packet p(1);
    EXPECT_TRUE(p.IsUnreliable());
    p.WriteU8(14);
    // Reserves four bytes that InsertU32 fills in afterwards at offset 1, behind the leading byte.
    // The cursor stays at 1 + 4 = 5.
    p.WriteU32(0);
    p.InsertU32(1, 0xAABBCCDDu);
    p.InsertU8(0, 18);
    EXPECT_EQ(p.GetCursor(), 5);
    EXPECT_THAT(Bytes(p), ElementsAre(18, 0xDD, 0xCC, 0xBB, 0xAA));
    EXPECT_FALSE(p.HasError());
}

TEST(PacketTest, FullBufferRefusesFurtherWritesSafely)
{
    testsupport::LogCapture log;
    Packet p(0);
    // Two bytes short of full, so a 16-bit write just fits and a 32-bit write does not.
    std::vector<unsigned char> chunk(Packet::kCapacity - 2, 0x5A);
    p.WriteBuffer(chunk.data(), static_cast<int>(chunk.size()));
    p.WriteU16(0x0102); // exactly fills the buffer
    EXPECT_EQ(p.GetLength(), Packet::kCapacity);
    EXPECT_FALSE(p.HasError());

    p.WriteU8(1);
    EXPECT_TRUE(p.HasError());
    p.Clear();
    p.WriteBuffer(chunk.data(), static_cast<int>(chunk.size()));
    p.WriteU32(7); // would end 2 bytes past the buffer: nothing of it is written
    EXPECT_TRUE(p.HasError());
    EXPECT_EQ(p.GetLength(), Packet::kCapacity - 2);
    p.WriteU16(3); // the error is sticky even though this one fits
    EXPECT_TRUE(p.HasError());
    EXPECT_EQ(p.GetLength(), Packet::kCapacity);
    EXPECT_TRUE(log.Contains(kLogTag, kFailedCheckText));
}

TEST(PacketTest, OutOfRangeAccessGivesZeroAndAStickyError)
{
    struct Case
    {
        const char* what;
        void (*access)(Packet&);
    };
    // The packet holds three bytes, and each access oversteps that or another limit by a little:
    // InsertU16 at offset 2, for example, needs bytes 2 and 3. A read that is too long clears the
    // whole output instead of filling part of it.
    const Case cases[] = {
        {"ReadU8 past end",
         [](Packet& p)
         {
             p.Skip(3);
             EXPECT_EQ(p.ReadU8(), 0);
         }},
        {"ReadU16 straddling end",
         [](Packet& p)
         {
             p.ReadU8();
             p.ReadU8();
             EXPECT_EQ(p.ReadU16(), 0);
         }},
        {"ReadU32 past end",
         [](Packet& p)
         {
             p.Skip(3);
             EXPECT_EQ(p.ReadU32(), 0u);
         }},
        {"ReadBuffer too long",
         [](Packet& p)
         {
             unsigned char out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
             p.ReadBuffer(out, 8);
             EXPECT_THAT(out, ElementsAre(0, 0, 0, 0, 0, 0, 0, 0));
         }},
        {"Skip past end", [](Packet& p) { p.Skip(4); }},
        {"Skip negative", [](Packet& p) { p.Skip(-1); }},
        {"Insert past length", [](Packet& p) { p.InsertU16(2, 1); }},
        {"Insert negative", [](Packet& p) { p.InsertU8(-1, 1); }},
        {"WriteBuffer negative", [](Packet& p) { p.WriteBuffer(nullptr, -5); }},
        {"SetCursor past length", [](Packet& p) { p.SetCursor(4); }},
        {"SetData too long",
         [](Packet& p)
         {
             std::vector<unsigned char> big(Packet::kCapacity + 1);
             EXPECT_FALSE(p.SetData(big.data(), static_cast<int>(big.size())));
             // The three bytes set before are gone too; a refused SetData leaves the packet empty.
             EXPECT_EQ(p.GetLength(), 0);
         }},
    };
    testsupport::LogCapture log;
    for (const Case& c : cases)
    {
        Packet p(0);
        const unsigned char body[] = {1, 2, 3};
        ASSERT_TRUE(p.SetData(body, 3));
        c.access(p);
        EXPECT_TRUE(p.HasError()) << c.what;
        EXPECT_LE(p.GetCursor(), p.GetLength()) << c.what;
        // One more access, to show that it does not reset the error.
        const unsigned char after = p.ReadU8();
        (void)after;
        EXPECT_TRUE(p.HasError()) << c.what;
    }
}

TEST(PacketQueueTest, HoldsCopiesUpToSixtyFour)
{
    PacketQueue q;
    Packet p(0);
    for (int i = 0; i < PacketQueue::kMaxPackets; ++i)
    {
        // The same packet is reused for each push, so the queue can only hold different values if
        // it copies.
        p.Clear();
        p.WriteU8(static_cast<unsigned char>(i));
        ASSERT_EQ(q.PushPacket(&p), 0);
    }
    EXPECT_EQ(q.PushPacket(&p), -1);
    EXPECT_EQ(q.Count(), PacketQueue::kMaxPackets);

    std::unique_ptr<Packet> first(q.PopPacket());
    ASSERT_NE(first, nullptr);
    first->SetCursor(0);
    EXPECT_EQ(first->ReadU8(), 0); // a copy, oldest first
    // Peek leaves the packet in the queue, and Remove takes it out without deleting it, so the
    // delete falls to the caller.
    Packet* head = q.Peek();
    EXPECT_TRUE(q.Remove(head));
    delete head;
    // The queue holds copies of p, not p itself, and Remove goes by address.
    EXPECT_FALSE(q.Remove(&p));
    EXPECT_EQ(q.Count(), PacketQueue::kMaxPackets - 2);
    q.Clear();
    EXPECT_EQ(q.PopPacket(), nullptr);
}

} // namespace
