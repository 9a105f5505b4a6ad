// The lobby's packets: the bytes each field kind writes, the read rules with
// their cursor positions, growth and the fixed buffer's limits, the text form,
// and the parameter packing of the lobby requests.
#include "lib/Orvalt/src/Online/Lobby/CLobbyParameterAndQuery.h"
#include "lib/Orvalt/src/Online/Lobby/DataPacketLobby.h"
#include "lib/Orvalt/src/Online/Lobby/DefaultDataPacket.h"
#include "LobbyMessageWriter.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Copies the bytes into a vector of its own, so a body taken before a call still shows the old
// content afterwards. For a lobby packet the bytes include the two-byte length header, which
// packMessage fills in.
Bytes BodyOf(DataPacket& p)
{
    return Bytes(p.getMessageBody(), p.getMessageBody() + p.getMessageLen());
}

// A received body, read from 0.
std::unique_ptr<DataPacketLobby> Received(const Bytes& body)
{
    // The cursor starts at the first byte of the given body, so a body meant as a whole message
    // must bring its own marker and type.
    auto p = std::make_unique<DataPacketLobby>();
    EXPECT_TRUE(p->setMessageBody(body.data(), static_cast<int>(body.size())));
    return p;
}

// The next byte a get would read, -1 when none is left.
int NextByte(DataPacket& p)
{
    // The read moves the cursor, so this check comes after the other reads on a packet. Returning
    // an int keeps the byte 0xff (255) apart from -1.
    unsigned char b = 0;
    return p.getByte(b) ? b : -1;
}

// Runs one add on a fresh packet per row, then packs it and compares the whole body. A refused add
// must leave just the empty header 0000, so a stray length prefix would show up as a difference.
TEST(LobbyPacketTest, FieldsAreWrittenAsTheyTravel)
{
    char ab[] = "ab";
    struct Case
    {
        const char* name;
        std::function<bool(DataPacketLobby&)> add;
        bool written;
        // The first two bytes count what follows them, high byte first. For the list request that
        // is 2 marker + 4 type + 4 + 1 + 4 + 1 + 1 = 17, hence 0011.
        const char* frame; // the packed message, header included
    };
    // Ints and shorts go high byte first, but a float goes low byte first: 1.0 is 3f800000 and
    // travels as 0000803f. A blob with a null pointer is refused, while a negative length with a
    // real pointer is written as an empty blob. A query string carries no length prefix of its
    // own.
    const Case cases[] = {
        {"list request",
         [](DataPacketLobby& p)
         {
             // InitMessage writes the 01 02 marker and the type as a four-byte int, so the fields
             // added next start at offset 8, counting the header.
             p.InitMessage(13);
             return p.addInt(7) && p.addByte(255) && p.addInt(0) && p.addByte(0) && p.addByte(0);
         },
         true, "0011 0102 0000000d 00000007 ff 00000000 00 00"},
        {"keep-alive", [](DataPacketLobby& p) { p.InitMessage(9); return true; }, true, "0006 0102 00000009"},
        {"float 1.0", [](DataPacketLobby& p) { return p.addFloat(1.0f); }, true, "0004 0000803f"},
        {"int 1", [](DataPacketLobby& p) { return p.addInt(1); }, true, "0004 00000001"},
        {"short -2", [](DataPacketLobby& p) { return p.addShort(-2); }, true, "0002 fffe"},
        {"null blob", [](DataPacketLobby& p) { return p.addBlob(nullptr, 5); }, false, "0000"},
        {"negative blob", [&](DataPacketLobby& p) { return p.addBlob(ab, -1); }, true, "0002 0000"},
        {"empty blob", [&](DataPacketLobby& p) { return p.addBlob(ab, 0); }, true, "0002 0000"},
        {"blob", [&](DataPacketLobby& p) { return p.addBlob(ab, 2); }, true, "0004 0002 6162"},
        {"str16", [](DataPacketLobby& p) { return p.addShortLenString("abc", 3); }, true, "0005 0003 616263"},
        {"empty str16", [](DataPacketLobby& p) { return p.addShortLenString("abc", 0); }, false, "0000"},
        {"query", [](DataPacketLobby& p) { return p.addQueryString("xy", 2); }, true, "0002 7879"},
        {"null query", [](DataPacketLobby& p) { return p.addQueryString(nullptr, 2); }, false, "0000"},
        {"MMO type", [](DataPacketLobby& p) { p.InitMMOMessage(0x1234); return true; }, true, "0002 1234"},
        {"nested",
         [](DataPacketLobby& p)
         {
             // The inner packet has to be packed first, because its header travels with it. Its
             // three bytes 00 01 07 get the length 0003 in front, and the outer header then counts
             // 2 + 3 = 5.
             DataPacketLobby inner;
             inner.addByte(7);
             inner.packMessage();
             return p.addPacket(&inner);
         },
         true, "0005 0003 000107"},
        {"byte-length text (not here)", [](DataPacketLobby& p) { return p.addByteLenString("ab", 2); }, false,
         "0000"},
        {"wide text (not here)", [](DataPacketLobby& p) { return p.addShortLenWideString(L"a", 1); }, false,
         "0000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DataPacketLobby p;
        EXPECT_EQ(c.add(p), c.written);
        // Packing also happens after a refused add, since the expected frame always contains the
        // header.
        p.packMessage();
        EXPECT_EQ(BodyOf(p), tools::BytesFromHex(c.frame));
    }
}

TEST(LobbyPacketTest, TheFixedPacketWritesByteLengthTextsAndWideCharactersByteByByte)
{
    struct Case
    {
        const char* name;
        std::function<bool(DefaultDataPacket&)> add;
        bool written;
        const char* body;
    };
    // The wide characters travel as four bytes, low byte first, so 0x20AC becomes ac200000. The
    // row for 0x1F600 needs a wchar_t wide enough to hold it. The closing 0 is there for the
    // wstring comparison below and is not counted in the length 3.
    const wchar_t wide[] = {L'A', static_cast<wchar_t>(0x20AC), static_cast<wchar_t>(0x1F600), 0};
    const Case cases[] = {
        {"int, short, float",
         [](DefaultDataPacket& p) { return p.addInt(1) && p.addShort(-2) && p.addFloat(1.0f); }, true,
         "00000001 fffe 0000803f"},
        {"text", [](DefaultDataPacket& p) { return p.addByteLenString("ab", 2); }, true, "02 6162"},
        {"null text", [](DefaultDataPacket& p) { return p.addByteLenString(nullptr, 3); }, true, "03 000000"},
        {"wide text", [&](DefaultDataPacket& p) { return p.addByteLenWideString(wide, 3); }, true,
         "03 41000000 ac200000 00f60100"},
        {"str16 (not here)", [](DefaultDataPacket& p) { return p.addShortLenString("ab", 2); }, false, ""},
        {"blob (not here)", [](DefaultDataPacket& p) { return p.addBlob("ab", 2); }, false, ""},
    };
    // The expected bytes have no leading length here, so a refused add leaves an empty body rather
    // than 0000.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DefaultDataPacket p;
        EXPECT_EQ(c.add(p), c.written);
        p.packMessage(); // no header: nothing changes
        EXPECT_EQ(BodyOf(p), tools::BytesFromHex(c.body));
    }

    // The round trip reads the fields in the order they were added. The format has no field tags,
    // so a swapped read would take the count of one text for another.
    DefaultDataPacket p;
    ASSERT_TRUE(p.addByteLenWideString(wide, 3));
    ASSERT_TRUE(p.addByteLenString("", 0));
    wchar_t* back = nullptr;
    unsigned char count = 0;
    ASSERT_TRUE(p.getByteLenWideString(back, count));
    EXPECT_EQ(count, 3);
    // Building a wstring from the bare pointer relies on the getter adding a terminating zero,
    // because the packet holds just the three counted characters.
    EXPECT_EQ(std::wstring(back), std::wstring(wide));
    // The getter allocates the text with new[] and hands it over, so the caller frees it.
    delete[] back;
    char* empty = nullptr;
    ASSERT_TRUE(p.getByteLenString(empty, count)); // a count of 0 is an empty text
    EXPECT_EQ(count, 0);
    EXPECT_STREQ(empty, "");
    delete[] empty;
}

// Two cursor rules are checked. A fixed-size read that fails leaves the cursor where it was, while
// a read with a length prefix stays behind the prefix once that prefix has been read, even if the
// content is missing.
TEST(LobbyPacketTest, ReadsRefuseWhatTheMessageDoesNotHoldAndLeaveTheCursorByTheRules)
{
    enum Op
    {
        kShort,
        kInt,
        kFloat,
        kStr16,
        kBlob,
        kNested
    };
    struct Case
    {
        const char* name;
        Op op;
        const char* body;
        bool ok;
        std::string value; // the text, blob or nested body read
        int next;          // the byte a following get reads (-1: none left)
    };
    // In "0005 6162" the prefix asks for five bytes and two are left, so the read fails and the
    // next byte is 0x61. With the single byte "00" the prefix itself cannot be read, so the cursor
    // stays on it. An empty str16 returns false but an empty blob returns true, so callers cannot
    // treat the two results alike.
    const Case cases[] = {
        {"short on one byte", kShort, "05", false, "", 0x05},
        {"int on three bytes", kInt, "010203", false, "", 0x01},
        {"float on three bytes", kFloat, "010203", false, "", 0x01},
        {"str16", kStr16, "0002 6162 09", true, "ab", 0x09},
        {"empty str16: false, after its prefix", kStr16, "0000 09", false, "", 0x09},
        {"str16 cut short: after its prefix", kStr16, "0005 6162", false, "", 0x61},
        {"str16 of negative length", kStr16, "ffff 61", false, "", 0x61},
        {"str16 without a whole prefix", kStr16, "00", false, "", 0x00},
        {"empty blob: true", kBlob, "0000 09", true, "", 0x09},
        {"blob", kBlob, "0001 7a", true, "z", -1},
        {"blob cut short", kBlob, "0003 7a", false, "", 0x7a},
        {"nested", kNested, "0002 0102 09", true, "\x01\x02", 0x09},
        {"nested cut short", kNested, "0009 0102", false, "", 0x01},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto p = Received(tools::BytesFromHex(c.body));
        bool ok = false;
        std::string value;
        switch (c.op)
        {
        case kShort:
        {
            // Starts at 1 so the check proves that a failed read sets the output to 0 and does not
            // merely leave it alone. The int and float cases do the same.
            short v = 1;
            ok = p->getShort(v);
            EXPECT_EQ(v, 0);
            break;
        }
        case kInt:
        {
            int v = 1;
            ok = p->getInt(v);
            EXPECT_EQ(v, 0);
            break;
        }
        case kFloat:
        {
            float v = 1.0f;
            ok = p->getFloat(v);
            EXPECT_EQ(v, 0.0f);
            break;
        }
        case kStr16:
        case kBlob:
        {
            // A non-null dummy makes it visible whether a failed read resets the pointer. It must
            // not be dereferenced or freed.
            char* text = reinterpret_cast<char*>(1);
            short len = -1;
            ok = c.op == kStr16 ? p->getShortLenString(text, len) : p->getBlob(text, len);
            if (ok)
            {
                ASSERT_NE(text, nullptr);
                // The text is terminated one position past its length, so the getter's buffer
                // holds len + 1 characters.
                EXPECT_EQ(text[len], '\0');
                value.assign(text, static_cast<size_t>(len));
            }
            else
            {
                EXPECT_EQ(text, nullptr);
                EXPECT_EQ(len, 0);
                // Replaces the dummy in case the getter left it in place, so the delete[] below
                // gets a null pointer and does nothing.
                text = nullptr;
            }
            delete[] text;
            break;
        }
        case kNested:
        {
            // Uses the same dummy technique as the text cases, with the same reset before the
            // delete.
            DataPacket* nested = reinterpret_cast<DataPacket*>(1);
            ok = p->getPacket(nested);
            if (ok)
            {
                ASSERT_NE(dynamic_cast<DataPacketLobby*>(nested), nullptr);
                // The nested body excludes the length prefix in front of it: "0002 0102 09" gives
                // 01 02, and 09 stays in the outer packet.
                const Bytes body = BodyOf(*nested);
                value.assign(body.begin(), body.end());
                EXPECT_EQ(NextByte(*nested), body.empty() ? -1 : body[0]); // read from 0
            }
            else
            {
                EXPECT_EQ(nested, nullptr);
                nested = nullptr;
            }
            delete nested;
            break;
        }
        }
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(value, c.value);
        // Comes last because it consumes a byte. It checks the outer packet's cursor after both
        // accepted and refused reads.
        EXPECT_EQ(NextByte(*p), c.next);
    }
}

// The body holds 2 marker bytes, 4 type bytes and 1 byte more. The status needs four bytes, so
// getInt fails and sets it to 0, which makes the return value the sole sign that no status
// arrived.
TEST(LobbyPacketTest, AReplyOfSevenBytesHasNoReadableStatus)
{
    auto p = Received({1, 2, 0, 0, 0, 6, 0});
    unsigned char marker = 0;
    EXPECT_TRUE(p->getByte(marker) && p->getByte(marker));
    // Reading the type moves the cursor past its four bytes, so calling it again does not return
    // the same type. The second call below finds one byte left and gives 0.
    EXPECT_EQ(p->GetMessageType(), 6);
    int status = -1;
    EXPECT_FALSE(p->getInt(status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(p->GetMessageType(), 0); // nothing more to read: 0
    EXPECT_EQ(DataPacketLobby().GetMessageType(), 0);
    EXPECT_EQ(DefaultDataPacket().GetMessageType(), -1); // the fixed packet has no message header
    EXPECT_EQ(DefaultDataPacket().GetMMOMessageType(), -1);
}

TEST(LobbyPacketTest, AnEmptyMemberDataDoesNotCutAMemberListShort)
{
    // Reply starts the body with the marker, type 16 and status 0, which the reads below take off
    // again before the member count.
    tools::LobbyMessageWriter reply = tools::LobbyMessageWriter::Reply(16, 0);
    reply.I32(3);
    // A member is a name, an empty second text, a status byte and its data. The guest's data is
    // empty, which puts a false-returning read in the middle of the list.
    for (const char* name : {"host", "guest", "third"})
        reply.Str16(name).Str16("").U8(1).Str16(std::string(name) == "guest" ? "" : "data");
    auto p = Received(reply.Body());
    unsigned char marker = 0;
    int status = -1;
    int count = 0;
    ASSERT_TRUE(p->getByte(marker) && p->getByte(marker));
    ASSERT_EQ(p->GetMessageType(), 16);
    ASSERT_TRUE(p->getInt(status) && p->getInt(count));
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
    {
        char* name = nullptr;
        char* second = nullptr;
        char* data = nullptr;
        short len = 0;
        unsigned char memberStatus = 0;
        ASSERT_TRUE(p->getShortLenString(name, len));
        EXPECT_FALSE(p->getShortLenString(second, len)); // empty: false, read past
        ASSERT_TRUE(p->getByte(memberStatus));
        // The result is ignored on purpose. For the guest it is false, yet the prefix has been
        // read past, so the next member starts at the right byte. A loop that stopped on false
        // would lose "third".
        p->getShortLenString(data, len);
        names.emplace_back(name);
        delete[] name;
        delete[] data;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"host", "guest", "third"}));
    // An empty remainder shows that every field was consumed at its proper size.
    EXPECT_EQ(NextByte(*p), -1);
}

// The text form puts a two-byte length in front of the packet's bytes. String2Packet returns the
// number of characters it used, or -1 when it refuses the text.
TEST(LobbyPacketTest, TheTextFormReproducesThePacketAndRefusesShortTexts)
{
    DataPacketLobby p;
    p.InitMessage(5);
    p.addInt(99);
    p.addShortLenString("player", 6);
    p.packMessage();
    // Packet2String is given no buffer size, so the buffer must be large enough beforehand. Here
    // the packet has 2 + 2 + 4 + 4 + 2 + 6 = 20 bytes and the text 22.
    std::vector<char> text(static_cast<size_t>(p.getMessageLen()) + 2);
    int len = 0;
    p.Packet2String(text.data(), len);
    ASSERT_EQ(len, p.getMessageLen() + 2);

    DataPacketLobby back;
    EXPECT_EQ(back.String2Packet(text.data(), len), len);
    EXPECT_EQ(BodyOf(back), BodyOf(p));
    DefaultDataPacket fixed;
    EXPECT_EQ(fixed.String2Packet(text.data(), len), len);
    EXPECT_EQ(BodyOf(fixed), BodyOf(p));

    // Taken before the refused texts, to prove that a refusal keeps the packet's earlier content.
    const Bytes before = BodyOf(back);
    const char cut[] = {0, 5, 1, 2, 3};
    const char negative[] = {'\xff', '\xff', 1, 2};
    const char one[] = {0};
    EXPECT_EQ(back.String2Packet(cut, 5), -1);      // says 5, holds 3
    EXPECT_EQ(back.String2Packet(negative, 4), -1); // a negative length
    EXPECT_EQ(back.String2Packet(one, 1), -1);      // no whole length field
    EXPECT_EQ(back.String2Packet(one, 0), -1);
    EXPECT_EQ(back.String2Packet(nullptr, 4), -1);
    EXPECT_EQ(BodyOf(back), before);
    // A length of 0 is valid, unlike the refused texts above: it uses two characters and leaves
    // the packet with no bytes, not even a header.
    const char empty[] = {0, 0};
    EXPECT_EQ(back.String2Packet(empty, 2), 2);
    EXPECT_EQ(back.getMessageLen(), 0);
}

TEST(LobbyPacketTest, TheLobbyPacketGrowsForAnyFieldAndRefusesWhatNoFrameCanAnnounce)
{
    DataPacketLobby p;
    EXPECT_EQ(p.getCapacity(), 4096);
    for (int i = 0; i < 4094; ++i)
        ASSERT_TRUE(p.addByte(static_cast<unsigned char>(i)));
    EXPECT_EQ(p.getCapacity(), 4096); // 2 + 4094 bytes fill it exactly
    // WillBeFull reports that the extra byte would not fit the present buffer; it does not mean
    // the add would fail. The addInt after it succeeds by doubling the buffer.
    EXPECT_TRUE(p.WillBeFull(1));
    ASSERT_TRUE(p.addInt(0x01020304));
    EXPECT_EQ(p.getCapacity(), 8192);

    // One field larger than the doubled buffer: grown as far as it needs.
    const std::string big(20000, 'q');
    // The packet holds 4100 bytes, so 24100 are needed. Doubling 8192 once gives 16384, which is
    // still too small, so the capacity ends at 32768. The length parameter is a short, which 20000
    // fits.
    ASSERT_TRUE(p.addQueryString(big.data(), static_cast<short>(big.size())));
    EXPECT_EQ(p.getCapacity(), 32768);
    p.packMessage();
    const Bytes body = BodyOf(p);
    ASSERT_EQ(body.size(), 2u + 4094 + 4 + 20000);
    // The header counts 4094 + 4 + 20000 = 24098 bytes, leaving out its own two.
    EXPECT_EQ(body[0] << 8 | body[1], static_cast<int>(body.size()) - 2);
    EXPECT_EQ(body[2 + 4093], static_cast<uint8_t>(4093));
    // The int that caused the first growth sits right at the old buffer's end, so this shows that
    // the move to the larger buffer kept the order of the bytes.
    EXPECT_EQ(Bytes(body.begin() + 4096, body.begin() + 4100), tools::BytesFromHex("01020304"));
    EXPECT_EQ(body.back(), 'q');

    // Past what a 16-bit header can announce: refused, nothing written.
    DataPacketLobby full;
    // The length is passed as a short, so the limit has to be reached in pieces. After two chunks
    // the packet has 60002 bytes; 6000 more would pass the limit, while 5535 bring it to exactly
    // 65537, which is 2 header bytes plus 65535.
    const std::string chunk(30000, 'z');
    ASSERT_TRUE(full.addQueryString(chunk.data(), 30000));
    ASSERT_TRUE(full.addQueryString(chunk.data(), 30000));
    EXPECT_FALSE(full.addQueryString(chunk.data(), 6000));
    EXPECT_TRUE(full.addQueryString(chunk.data(), 5535));
    EXPECT_FALSE(full.addByte(1));
    full.packMessage();
    EXPECT_EQ(full.getMessageLen(), DataPacketLobby::kMaxMessageLen);

    // Bodies over 4096: the copy and setMessageBody grow to hold them whole.
    DataPacketLobby copy(&p);
    EXPECT_EQ(BodyOf(copy), body);
    DataPacketLobby set;
    ASSERT_TRUE(set.setMessageBody(body.data(), static_cast<int>(body.size())));
    EXPECT_EQ(BodyOf(set), body);
    // The length given is far larger than the vector behind it, so the refusal has to come before
    // any byte is copied.
    EXPECT_FALSE(set.setMessageBody(body.data(), DataPacketLobby::kMaxMessageLen + 1));
    EXPECT_FALSE(set.setMessageBody(nullptr, 3));
    EXPECT_FALSE(set.setMessageBody(body.data(), -1));
    EXPECT_EQ(BodyOf(set), body);
}

// This packet has no header and does not grow, so the full 4096 bytes are available for fields.
TEST(LobbyPacketTest, TheFixedPacketHoldsExactly4096BytesAndRefusesMore)
{
    DefaultDataPacket bytes;
    for (int i = 0; i < 4096; ++i)
        ASSERT_TRUE(bytes.addByte(1)) << i;
    EXPECT_FALSE(bytes.addByte(1));
    EXPECT_EQ(bytes.getMessageLen(), 4096);

    struct Case
    {
        const char* name;
        int length; // bytes added before
        std::function<bool(DefaultDataPacket&)> add;
        bool written;
    };
    // At 4000 there are 96 bytes left. A wide text takes 1 + 4 per character, so 23 characters
    // need 93 and fit, while 24 need 97 and do not. A null text still counts in full: 1 + 200
    // bytes.
    const Case cases[] = {
        {"int at 4092", 4092, [](DefaultDataPacket& p) { return p.addInt(1); }, true},
        {"int at 4093", 4093, [](DefaultDataPacket& p) { return p.addInt(1); }, false},
        {"float at 4093", 4093, [](DefaultDataPacket& p) { return p.addFloat(1.0f); }, false},
        {"short at 4094", 4094, [](DefaultDataPacket& p) { return p.addShort(1); }, true},
        {"short at 4095", 4095, [](DefaultDataPacket& p) { return p.addShort(1); }, false},
        {"null text past the end", 4000, [](DefaultDataPacket& p) { return p.addByteLenString(nullptr, 200); },
         false},
        {"wide text past the end", 4000, [](DefaultDataPacket& p) { return p.addByteLenWideString(nullptr, 24); },
         false},
        {"wide text to the end", 4000, [](DefaultDataPacket& p) { return p.addByteLenWideString(nullptr, 23); },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DefaultDataPacket p;
        for (int i = 0; i < c.length; ++i)
            p.addByte(0xEE);
        EXPECT_EQ(c.add(p), c.written);
        if (!c.written)
        {
            // A field is written whole or not at all. Were the count byte written before the size
            // check, the length here would be one too high.
            EXPECT_EQ(p.getMessageLen(), c.length);
        }
    }

    const Bytes body(4097, 7);
    DefaultDataPacket fixed;
    fixed.addByte(3);
    // The refused body must leave the earlier byte 3 in place, whereas the accepted one of 4096
    // bytes replaces it.
    EXPECT_FALSE(fixed.setMessageBody(body.data(), 4097));
    EXPECT_EQ(BodyOf(fixed), Bytes{3});
    EXPECT_TRUE(fixed.setMessageBody(body.data(), 4096));
    DataPacketLobby big;
    big.setMessageBody(body.data(), 4097);
    // The constructor has no return value to report failure, so a source too large for the fixed
    // buffer gives an empty packet instead of a cut one.
    DefaultDataPacket copy(&big);
    EXPECT_EQ(copy.getMessageLen(), 0);
}

TEST(LobbyPacketTest, NestedPacketsRoundTripInTheirOwnClass)
{
    // The inner body is 02 69 6e, three bytes, and takes five in the outer packet with its length
    // prefix.
    DefaultDataPacket inner;
    inner.addByteLenString("in", 2);
    DefaultDataPacket outer;
    ASSERT_TRUE(outer.addPacket(&inner));
    outer.addByte(9);
    DataPacket* back = nullptr;
    ASSERT_TRUE(outer.getPacket(back));
    // getPacket creates the nested packet in the class of the packet being read, so a fixed packet
    // yields a fixed one. The caller owns it and deletes it.
    ASSERT_NE(dynamic_cast<DefaultDataPacket*>(back), nullptr);
    EXPECT_EQ(BodyOf(*back), BodyOf(inner));
    delete back;
    EXPECT_EQ(NextByte(outer), 9);

    DefaultDataPacket nearlyFull;
    for (int i = 0; i < 4093; ++i)
        nearlyFull.addByte(0);
    EXPECT_FALSE(nearlyFull.addPacket(&inner)); // 2 + 3 bytes do not fit
    // The two-byte prefix alone would have fitted at 4093, so the unchanged length shows that the
    // whole size is checked before anything is written.
    EXPECT_EQ(nearlyFull.getMessageLen(), 4093);
}

TEST(LobbyPacketTest, RoutingTravelsBesideTheBytes)
{
    struct Case
    {
        int type;
        bool tcp;
        bool udp;
    };
    // Type 3 counts as TCP just like type 1, and type 0 is neither, so the two queries are not
    // opposites of each other.
    for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{3, true, false}, Case{0, false, false}})
    {
        SCOPED_TRACE(c.type);
        DataPacketLobby lobby;
        DefaultDataPacket fixed;
        // Both classes go through the base pointer, so they must give the same answers for the
        // same type.
        for (DataPacket* p : {static_cast<DataPacket*>(&lobby), static_cast<DataPacket*>(&fixed)})
        {
            EXPECT_TRUE(p->IsSendByTcp()); // TCP when new
            p->setDataType(c.type);
            EXPECT_EQ(p->IsSendByTcp(), c.tcp);
            EXPECT_EQ(p->IsSendByUdp(), c.udp);
        }
    }

    DataPacketLobby p;
    char ip[] = "10.0.0.7";
    p.setIP(ip);
    ip[0] = '9';
    EXPECT_STREQ(p.getIP(), "10.0.0.7"); // its own copy
    p.setPort(4000);
    p.setDataType(DataPacket::kSendByUdp);
    DataPacketLobby other;
    p.setNextPacket(&other);
    p.addByte(1);
    p.packMessage();
    // The copy takes over the bytes and the data type, but not the address, port or next packet.
    // Whoever sends a copy has to set those again.
    DataPacketLobby copy(&p);
    EXPECT_EQ(copy.getDataType(), DataPacket::kSendByUdp);
    EXPECT_EQ(copy.getIP(), nullptr);
    EXPECT_EQ(copy.getPort(), 0);
    EXPECT_EQ(copy.getNextPacket(), nullptr);
    EXPECT_EQ(BodyOf(copy), BodyOf(p));
    p.setIP(nullptr);
    EXPECT_EQ(p.getIP(), nullptr);
}

class LobbyParameterTest : public ::testing::Test
{
protected:
    // The file must be written before a CLobbyParameterAndQuery is created, because the object has
    // its count and types as soon as it is constructed.
    void WriteOconf(const std::string& text) const
    {
        folders.WriteAsset("oconf.bar", Bytes(text.begin(), text.end()));
    }

    static Bytes Packed(CLobbyParameterAndQuery& q)
    {
        // Starts at -1 so that the null case proves PackParameter sets the length to 0 itself. The
        // returned buffer belongs to the caller.
        int length = -1;
        char* packed = q.PackParameter(length);
        Bytes bytes;
        if (packed)
            bytes.assign(packed, packed + length);
        else
            EXPECT_EQ(length, 0);
        delete[] packed;
        return bytes;
    }

    testsupport::TempFolders folders;
    testsupport::LogCapture log;
};

// The packed form is a count byte, then per entry its index, one byte for the type or compare
// option, and the value with a two-byte length. Thus 01 02 06 0002 6162 is one entry: parameter 2,
// type 6, "ab".
TEST_F(LobbyParameterTest, PacksTheEntriesThatAreSetInIndexOrder)
{
    WriteOconf("GGI: 42\r\nGAME_PARAM_COUNT: 3\r\nGAME_PARAM_TYPE: 4|5|6\r\n");
    CLobbyParameterAndQuery q;
    ASSERT_EQ(q.GetParameterCount(), 3);
    EXPECT_TRUE(Packed(q).empty());
    char ab[] = "ab";
    q.SetParameterValue(2, ab);
    EXPECT_EQ(Packed(q), tools::BytesFromHex("01 02 06 0002 6162"));

    char x[] = "x";
    // For a condition the compare option 9 takes the place of the type byte 04. Index 0 is set
    // after index 2 but is packed first.
    q.AddQueryCondition(0, static_cast<compareOptT>(9), x);
    q.SetParameterValue(3, x);       // no such parameter
    q.SetParameterValue(-1, x);
    // A null value leaves parameter 1 unset, so the packed count stays at 2.
    q.SetParameterValue(1, nullptr);
    EXPECT_EQ(Packed(q), tools::BytesFromHex("02 00 09 0001 78 02 06 0002 6162"));
    q.SetParameterValue(0, x); // a value replaces the condition
    EXPECT_EQ(Packed(q), tools::BytesFromHex("02 00 04 0001 78 02 06 0002 6162"));
}

TEST_F(LobbyParameterTest, TheCountComesFirstIsCappedAndAMissingFileGivesNoParameters)
{
    {
        WriteOconf("GAME_PARAM_TYPE: 4|5\nGAME_PARAM_COUNT: 2\n");
        CLobbyParameterAndQuery q; // the types came before the count: none taken
        EXPECT_EQ(q.GetParameterCount(), 2);
        EXPECT_EQ(q.GetParameterType(0), 0);
    }
    {
        // Both the announced 40 parameters and the twelve listed types are cut at ten, so the last
        // valid index is 9 and holds type 10.
        WriteOconf("GAME_PARAM_COUNT: 40\nGAME_PARAM_TYPE: 1|2|3|4|5|6|7|8|9|10|11|12\n");
        CLobbyParameterAndQuery q;
        EXPECT_EQ(q.GetParameterCount(), 10);
        EXPECT_EQ(q.GetParameterType(9), 10);
    }
    {
        WriteOconf("GAME_PARAM_COUNT: 2\n\nGAME_PARAM_TYPE: 4|5\n");
        CLobbyParameterAndQuery q; // reading stops at the empty line
        EXPECT_EQ(q.GetParameterType(0), 0);
    }
    // The blocks above left a file behind, so it has to go before the missing-file case can be
    // tested.
    std::remove(folders.AssetPath("oconf.bar").c_str());
    // Clears the earlier entries so that the message found below comes from the object created
    // next.
    log.Clear();
    CLobbyParameterAndQuery q;
    EXPECT_EQ(q.GetParameterCount(), 0);
    EXPECT_TRUE(log.Contains(nullptr, "[CLobbyParameterAndQuery] not found"));
    char v[] = "v";
    // With a count of 0 even index 0 is out of range, so the value is ignored and nothing is
    // packed.
    q.SetParameterValue(0, v);
    EXPECT_TRUE(Packed(q).empty());
}

} // namespace
