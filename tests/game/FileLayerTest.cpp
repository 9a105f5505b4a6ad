/*
 * Checks the layers that read game files, from the plain reader and the packed records up to the
 * ".bar" index, the archive container and the listing of the asset folder. Most tests generate
 * bytes, write them to a temporary asset folder or a memory file, read them back and compare both
 * the data and the position. The kinds of file differ in what read returns: a plain file gives the
 * number of bytes delivered, a packed record gives 0 for a complete read and -1 otherwise. The
 * short-read flag is common to both and stays set until it is cleared.
 */
#include "app/AppLog.h"
#include "game/BaseFile.h"
#include "game/FileHeader.h"
#include "game/IFileReadI.h"
#include "game/LZMAFile.h"
#include "game/Memory.h"
#include "game/MemoryFile.h"
#include "game/ResourceFileList.h"
#include "support/Fifo.h"
#include "support/LogCapture.h"
#include "support/TempFolders.h"
#include "tools/ArchiveContainerWriter.h"
#include "tools/BarIndexWriter.h"
#include "tools/ByteWriter.h"
#include "tools/PackedRecordWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Fifo;
using testsupport::LogCapture;
using testsupport::TempFolders;

namespace
{

// Every byte tells its own offset, so a byte from the wrong place shows.
uint8_t PatternByte(uint32_t at)
{
    // The shifted terms keep the pattern from repeating every 256 bytes: offset 0 gives 0, offset
    // 256 gives 1 and offset 65536 gives 13.
    return static_cast<uint8_t>(at * 7 + (at >> 8) + (at >> 16) * 13);
}

// The bytes a file made by Pattern holds from offset "from" on, so an expected piece can be
// computed without keeping the whole file.
std::vector<uint8_t> Pattern(uint32_t size, uint32_t from = 0)
{
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i)
        bytes[i] = PatternByte(from + i);
    return bytes;
}

// Bytes that zlib can hardly shrink (a linear congruential stream).
std::vector<uint8_t> Noise(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
    {
        // The unsigned product wraps modulo 2^32 by design. The top byte is used because the low
        // bits of such a generator repeat after short periods. The same seed gives the same bytes.
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

// Opens a reader and puts a BaseFile on top of it. Returns null when the reader cannot be opened;
// otherwise the caller has to end the file with BaseFile::Close, which FilePtr does.
BaseFile* OpenPlain(const std::string& path)
{
    IFileReadI* reader = IFileReadI::Open(path.c_str());
    if (!reader)
        return nullptr;
    auto* file = new BaseFile();
    file->OpenAttached(reader);
    return file;
}

struct Deleter
{
    void operator()(BaseFile* f) const { BaseFile::Close(f); }
};
using FilePtr = std::unique_ptr<BaseFile, Deleter>;

// ---------------------------------------------------------------------------
// Plain reader: one script of reads, skips and seeks run over files of several
// sizes, checked against a model of the position.

enum class Op
{
    Read,
    Skip,
    Seek,
    ReadInt,
};

struct Step
{
    Op op;
    int64_t arg; // byte count, or the seek offset (negative: from the end)
};

// The lengths lie around 32 and 131072, where reads are most likely to cross a block. For example
// Seek 40 and Skip 131030 lead to 131070, so the ReadInt after them takes two bytes on each side
// of 131072. The last steps reach 131072 exactly and read from there.
const Step kScript[] = {
    {Op::Read, 1},      {Op::Read, 3},      {Op::Read, 31},     {Op::Skip, 0},      {Op::Skip, -5},
    {Op::Read, 32},     {Op::Skip, 5},      {Op::ReadInt, 0},   {Op::Read, 33},     {Op::Seek, 2},
    {Op::Read, 64},     {Op::Skip, 131073}, {Op::Read, 7},      {Op::Seek, -3},     {Op::Read, 8},
    {Op::Seek, 131000}, {Op::Read, 4096},   {Op::Seek, 0},      {Op::Read, 131200}, {Op::Seek, 40},
    {Op::Skip, 131030}, {Op::ReadInt, 0},   {Op::Seek, -33},    {Op::Skip, 6},      {Op::Read, 40},
    {Op::Seek, 0},      {Op::Skip, 2},      {Op::Skip, 131070}, {Op::Read, 200},
};

class PlainReaderSizes : public ::testing::TestWithParam<uint32_t>
{
};

TEST_P(PlainReaderSizes, ReadsSkipsSeeksAndTellAgreeWithTheFile)
{
    const uint32_t size = GetParam();
    TempFolders folders;
    folders.WriteAsset("pattern.bin", Pattern(size));
    LogCapture quiet;
    FilePtr file(OpenPlain(folders.AssetPath("pattern.bin")));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileSize(), size);

    int64_t pos = 0;
    int index = 0;
    for (const Step& step : kScript)
    {
        SCOPED_TRACE("step " + std::to_string(index++) + " at " + std::to_string(pos));
        // The flag is sticky, so without this a short read in one step would also show in all
        // later ones.
        file->ClearShortRead();
        bool expectShort = false;
        switch (step.op)
        {
        case Op::Read:
        {
            std::vector<uint8_t> got(static_cast<size_t>(step.arg), 0xEE);
            // A skip or seek may have left the position beyond the end; the available count is
            // then 0 and not negative.
            const int64_t avail = pos < size ? size - pos : 0;
            const int64_t expect = step.arg < avail ? step.arg : avail;
            // A plain read that meets the end returns the bytes it could deliver, not an error.
            // The position moves by that number only.
            ASSERT_EQ(file->read(got.data(), static_cast<unsigned>(step.arg)), expect);
            got.resize(static_cast<size_t>(expect));
            ASSERT_EQ(got, Pattern(static_cast<uint32_t>(expect), static_cast<uint32_t>(pos)));
            expectShort = expect < step.arg;
            pos += expect;
            break;
        }
        case Op::ReadInt:
        {
            // Bytes beyond the end count as zero. In a file of 131072 bytes, a ReadInt at 131070
            // gets the low two bytes, moves the position by 2 and sets the flag.
            uint32_t expect = 0;
            int delivered = 0;
            for (int b = 0; b < 4 && pos + b < size; ++b, ++delivered)
                expect |= static_cast<uint32_t>(PatternByte(static_cast<uint32_t>(pos + b))) << (8 * b);
            EXPECT_EQ(static_cast<uint32_t>(file->readInt()), expect);
            expectShort = delivered < 4;
            pos += delivered;
            break;
        }
        case Op::Skip:
            // A skip returns 0 even when it leaves the file; only the flag tells. Landing exactly
            // on the end is not short, and zero or negative counts move nothing.
            EXPECT_EQ(file->skip(static_cast<int>(step.arg)), 0);
            if (step.arg > 0)
            {
                expectShort = pos + step.arg > size;
                pos += step.arg;
            }
            break;
        case Op::Seek:
        {
            // Counts from the end when the offset is negative: -33 in a file of 33 bytes is 0, but
            // -3 in a file of 1 byte is -2 and the step is left out. The position then stays for
            // the steps that follow.
            const int64_t target = step.arg >= 0 ? step.arg : size + step.arg;
            if (target < 0)
                continue; // the file is too small for this seek
            // A plain file accepts a seek beyond its end, and the seek itself does not set the
            // flag; the next read does.
            EXPECT_EQ(file->fseek(static_cast<unsigned>(target)), 0);
            pos = target;
            break;
        }
        }
        ASSERT_EQ(file->ftell(), pos);
        EXPECT_EQ(file->HasShortRead(), expectShort);
    }
}

// An empty file, a single byte, and lengths just below, at and just above 32, then 131072 and 33
// bytes more, so that the script meets the end in different steps.
INSTANTIATE_TEST_SUITE_P(Sizes, PlainReaderSizes,
                         ::testing::Values(0u, 1u, 31u, 32u, 33u, 131072u, 131072u + 33u));

// A file shorter than the refill alignment, read from its start, is the
// normal case of a small save or index file: no failed-check line.
TEST(PlainReader, SmallFilesReadFromTheStartLogNoFailedCheck)
{
    TempFolders folders;
    for (uint32_t size : {1u, 10u, 31u, 33u, 100u})
    {
        folders.WriteAsset("small.bin", Pattern(size));
        // A new capture for each size keeps the counts apart. It is declared before the file, so
        // it still listens when the file is closed.
        LogCapture log;
        FilePtr file(OpenPlain(folders.AssetPath("small.bin")));
        ASSERT_TRUE(file);
        std::vector<uint8_t> got(size);
        EXPECT_EQ(file->read(got.data(), size), static_cast<int>(size));
        EXPECT_EQ(got, Pattern(size));
        EXPECT_EQ(log.Count(kLogTag, kFailedCheckText), 0) << size;
    }
}

// A FIFO, or a folder, under an asset name is refused without waiting for a
// writer, by every reader.
TEST(PlainReader, OnlyRegularFilesAreOpened)
{
    TempFolders folders;
    std::filesystem::create_directories(folders.AssetPath("folder.bar"));
    Fifo fifo(folders.AssetPath("fifo.bar"));
    ASSERT_TRUE(fifo.Ok());
    for (const char* name : {"fifo.bar", "folder.bar"})
    {
        const std::string path = folders.AssetPath(name);
        LogCapture log;
        IFileReadI* reader = nullptr;
        LZMAFile* packed = nullptr;
        IFileReadI object;
        // Starts as true so that the false expected below can only come from the call.
        bool resource = true;
        // Opening a FIFO for reading normally blocks until somebody opens it for writing. The
        // three calls therefore run under a time limit, and a reader that waits fails the test
        // instead of hanging it.
        EXPECT_TRUE(fifo.ReturnsWithin(
            [&]
            {
                reader = IFileReadI::Open(path.c_str());
                packed = LZMAFile::Open(path.c_str());
                resource = object.OpenResource(path.c_str());
            },
            5000))
            << name;
        EXPECT_EQ(reader, nullptr) << name;
        EXPECT_EQ(packed, nullptr) << name;
        EXPECT_FALSE(resource) << name;
        IFileReadI::Close(reader);
        LZMAFile::Close(packed);
        // One line from each of the three ways to open a file.
        EXPECT_EQ(log.Count(kLogTag, path + " is not a regular file: not opened"), 3) << name;
    }
}

TEST(PlainReader, MissingFileIsNullAndLogged)
{
    TempFolders folders;
    LogCapture log;
    IFileReadI* reader = IFileReadI::Open(folders.AssetPath("missing.bin").c_str());
    EXPECT_EQ(reader, nullptr);
    EXPECT_TRUE(log.Contains(kLogTag, "not found"));
    IFileReadI::Close(reader); // null is left alone
    EXPECT_EQ(LZMAFile::Open(folders.AssetPath("missing.bin").c_str()), nullptr);
}

// ---------------------------------------------------------------------------
// Typed reads: the same table over a memory file, a plain file and a packed
// record, so every kind of BaseFile decodes the same way.

struct TypedCase
{
    const char* name;
    std::vector<uint8_t> bytes;
    std::function<int64_t(BaseFile&)> read;
    // Wide enough for all the results, so that 0xFFFFFFFF from readUInt stays distinct from -1.
    int64_t expect;
    bool shortRead;
};

// The table fixes some surprising rules. readUChar and readUShort extend the sign in spite of
// their names, so 0x8001 gives -32767. A value cut off by the end keeps the bytes it got and takes
// zero for the others: one byte 0xFF read as a short is 255, not -1.
std::vector<TypedCase> TypedCases()
{
    auto ch = [](BaseFile& f) { return static_cast<int64_t>(f.readChar()); };
    auto uch = [](BaseFile& f) { return static_cast<int64_t>(f.readUChar()); };
    auto sh = [](BaseFile& f) { return static_cast<int64_t>(f.readShort()); };
    auto ush = [](BaseFile& f) { return static_cast<int64_t>(f.readUShort()); };
    auto in = [](BaseFile& f) { return static_cast<int64_t>(f.readInt()); };
    auto uin = [](BaseFile& f) { return static_cast<int64_t>(f.readUInt()); };
    // Scaled by 1000 so that a fraction survives the conversion to an integer: 1.5 is compared as
    // 1500.
    auto fl = [](BaseFile& f) { return static_cast<int64_t>(f.readFloat() * 1000.0f); };
    return {
        {"uchar 0xFF is -1", {0xFF}, uch, -1, false},
        {"char 0x80 is -128", {0x80}, ch, -128, false},
        {"uchar 0x7F", {0x7F}, uch, 127, false},
        {"ushort 0xFFFF is -1", {0xFF, 0xFF}, ush, -1, false},
        {"ushort 0x8001 sign-extends", {0x01, 0x80}, ush, -32767, false},
        {"short little-endian", {0x34, 0x12}, sh, 0x1234, false},
        {"int little-endian", {0x78, 0x56, 0x34, 0x12}, in, 0x12345678, false},
        {"int negative", {0xFE, 0xFF, 0xFF, 0xFF}, in, -2, false},
        {"uint all ones", {0xFF, 0xFF, 0xFF, 0xFF}, uin, 0xFFFFFFFFll, false},
        {"float 1.5", {0x00, 0x00, 0xC0, 0x3F}, fl, 1500, false},
        {"char at end is 0", {}, ch, 0, true},
        {"short with one byte left keeps it", {0xFF}, sh, 0xFF, true},
        {"int with three bytes left", {0x01, 0x02, 0x03}, in, 0x030201, true},
        {"float at end is 0", {}, fl, 0, true},
    };
}

using FileMaker = std::function<FilePtr(const TempFolders&, const std::vector<uint8_t>&)>;

struct Source
{
    const char* name;
    FileMaker make;
};

// Each maker returns a file at position 0 with exactly the given bytes as its content. The plain
// and packed makers write the same name again for each case, so one case has to be closed before
// the next is made.
std::vector<Source> Sources()
{
    return {
        {"memory",
         [](const TempFolders&, const std::vector<uint8_t>& b) { return FilePtr(new MemoryFile(b)); }},
        {"plain",
         [](const TempFolders& t, const std::vector<uint8_t>& b)
         {
             t.WriteAsset("typed.bin", b);
             return FilePtr(OpenPlain(t.AssetPath("typed.bin")));
         }},
        {"packed",
         [](const TempFolders& t, const std::vector<uint8_t>& b)
         {
             t.WriteAsset("typed.pak", tools::WritePackedRecord(b));
             return FilePtr(LZMAFile::Open(t.AssetPath("typed.pak").c_str()));
         }},
    };
}

TEST(TypedReads, SignExtensionAndEndOfDataForEveryKindOfFile)
{
    TempFolders folders;
    LogCapture quiet;
    for (const Source& source : Sources())
    {
        for (const TypedCase& c : TypedCases())
        {
            SCOPED_TRACE(std::string(source.name) + ": " + c.name);
            FilePtr file = source.make(folders, c.bytes);
            ASSERT_TRUE(file);
            EXPECT_EQ(c.read(*file), c.expect);
            EXPECT_EQ(file->HasShortRead(), c.shortRead);
            // A short value still uses up the bytes that were left, so each case ends at the end
            // of its data.
            EXPECT_EQ(file->ftell(), c.bytes.size());
        }
    }
}

TEST(TypedReads, ShortReadFlagIsStickyUntilCleared)
{
    MemoryFile file(std::vector<uint8_t>{1, 2, 3});
    EXPECT_EQ(file.readShort(), 0x0201);
    EXPECT_FALSE(file.HasShortRead());
    // From position 2 in three bytes this goes beyond the end. Neither the seek back nor the good
    // read after it may clear the flag; only ClearShortRead does.
    file.skip(5); // past the end
    EXPECT_TRUE(file.HasShortRead());
    file.fseek(0);
    EXPECT_EQ(file.readChar(), 1);
    EXPECT_TRUE(file.HasShortRead());
    file.ClearShortRead();
    EXPECT_FALSE(file.HasShortRead());
}

// ---------------------------------------------------------------------------
// Packed records.

class PackedRecord : public ::testing::Test
{
protected:
    // A record of several input chunks and more than one cache of the reader.
    std::vector<uint8_t> data = Noise(300000, 7);
    TempFolders folders;
    LogCapture log;

    // Writes the bytes under one fixed name, replacing the earlier record, and opens them. The
    // result may be null, and the caller closes it.
    LZMAFile* OpenBytes(const std::vector<uint8_t>& bytes)
    {
        folders.WriteAsset("record.pak", bytes);
        return LZMAFile::Open(folders.AssetPath("record.pak").c_str());
    }
};

TEST_F(PackedRecord, ReadsALargeRecordInPiecesAndFailsPastItsEnd)
{
    const std::vector<uint8_t> packed = tools::WritePackedRecord(data, {0xCAFE, 6});
    // Guards the test itself: if the noise were packed smaller than this, the reads would no
    // longer run across several refills of the cache.
    ASSERT_GT(packed.size(), 2 * IFileReadI::kCacheCapacity);
    LZMAFile* file = OpenBytes(packed);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileSize(), data.size());
    EXPECT_EQ(file->HeaderWord(), 0xCAFEu);

    std::vector<uint8_t> got(data.size());
    size_t at = 0;
    // Tiny and large pieces alternate so that their edges fall at changing places. One round is
    // 86028 bytes; in the fourth round the piece of 65536 is cut to the 21427 bytes that remain,
    // so no read asks for too much.
    const unsigned pieces[] = {1, 7, 10240, 10241, 65536, 3};
    for (int i = 0; at < data.size(); ++i)
    {
        const unsigned n = std::min<size_t>(pieces[i % 6], data.size() - at);
        ASSERT_EQ(file->read(got.data() + at, n), 0) << "at " << at;
        at += n;
        ASSERT_EQ(file->ftell(), at);
    }
    EXPECT_EQ(got, data);
    EXPECT_FALSE(file->HasShortRead());

    uint8_t extra[4] = {};
    // A packed read is all or nothing in its result: at the end it returns -1, sets the flag and
    // leaves the position at the data size.
    EXPECT_EQ(file->read(extra, sizeof(extra)), -1);
    EXPECT_TRUE(file->HasShortRead());
    EXPECT_EQ(file->ftell(), data.size());
    LZMAFile::Close(file);
    // Close takes the pointer by reference and sets it to null.
    EXPECT_EQ(file, nullptr);
}

TEST_F(PackedRecord, TruncatedRecordEndsWithTheBytesItHad)
{
    const std::vector<uint8_t> packed = tools::WritePackedRecord(data);
    // Four bytes are less than a header, eight leave no byte of the stream and nine leave only its
    // first. Dropping the last five removes the 4-byte zlib checksum and the last byte of the
    // compressed data.
    for (size_t keep : {size_t{4}, size_t{8}, size_t{9}, packed.size() / 2, packed.size() - 5})
    {
        SCOPED_TRACE("kept " + std::to_string(keep));
        LZMAFile* file = OpenBytes(std::vector<uint8_t>(packed.begin(), packed.begin() + keep));
        if (keep < LZMAFile::kHeaderSize)
        {
            EXPECT_EQ(file, nullptr); // no header: nothing to decode
            continue;
        }
        ASSERT_NE(file, nullptr);
        // Once in one read, once in small pieces from the start again.
        std::vector<uint8_t> got(data.size() + 1000);
        // The result is -1, yet the bytes decoded before the break are in the buffer, and ftell
        // tells how many there are.
        EXPECT_EQ(file->read(got.data(), static_cast<unsigned>(data.size())), -1);
        EXPECT_TRUE(file->HasShortRead());
        const size_t produced = file->ftell();
        EXPECT_LT(produced, data.size());
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + produced, data.begin()));
        EXPECT_EQ(file->read(got.data(), 1), -1); // and stays ended

        // Seeking to the start begins the decoding again and lifts the ended state, so the second
        // pass can read the same bytes.
        ASSERT_EQ(file->fseek(0), 0);
        std::fill(got.begin(), got.end(), 0);
        // The last call fails part of the way through its 1000 bytes. It starts before the end of
        // the data, so the 1000 spare bytes of the buffer are enough for it.
        size_t at = 0;
        while (file->read(got.data() + at, 1000) == 0)
            at += 1000;
        // The bytes of the failed last piece count as well, so small pieces end at the same
        // position as the single large read.
        EXPECT_EQ(file->ftell(), produced);
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + produced, data.begin()));
        LZMAFile::Close(file);
    }
}

TEST_F(PackedRecord, TrailingBytesAfterTheStreamAreNotData)
{
    std::vector<uint8_t> packed = tools::WritePackedRecord(Pattern(5000));
    const std::vector<uint8_t> trailer = Noise(30000, 3);
    // The trailer follows directly on the zlib stream, as another record does in an archive. The
    // end of the data is set by the stream and not by the end of the file, so the position stops
    // at 5000.
    packed.insert(packed.end(), trailer.begin(), trailer.end());
    LZMAFile* file = OpenBytes(packed);
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> got(5000);
    EXPECT_EQ(file->read(got.data(), 5000), 0);
    EXPECT_EQ(got, Pattern(5000));
    EXPECT_EQ(file->read(got.data(), 1), -1);
    EXPECT_EQ(file->ftell(), 5000u);
    LZMAFile::Close(file);
}

TEST_F(PackedRecord, CorruptStreamsEndWithFailure)
{
    const std::vector<uint8_t> packed = tools::WritePackedRecord(data);
    // A bad zlib wrapper, a bad block type, damage deep inside, a bad checksum.
    for (size_t at : {size_t{8}, size_t{10}, packed.size() / 3, packed.size() - 2})
    {
        SCOPED_TRACE("damaged at " + std::to_string(at));
        std::vector<uint8_t> bad = packed;
        bad[at] ^= 0xA5;
        bad[at + 1] ^= 0x3C;
        LZMAFile* file = OpenBytes(bad);
        // The record's header is intact, so opening succeeds; the damage is noticed only when the
        // data is read.
        ASSERT_NE(file, nullptr);
        std::vector<uint8_t> got(data.size() + 10);
        EXPECT_EQ(file->read(got.data(), static_cast<unsigned>(got.size())), -1);
        EXPECT_LE(file->ftell(), got.size());
        EXPECT_EQ(file->read(got.data(), 100), -1);
        // Asks for 1048576 bytes, far more than the record holds. What counts is that the call
        // returns, so its result is not checked.
        file->skip(1 << 20); // must end too
        // Even a damaged record can be taken back to its start.
        EXPECT_EQ(file->fseek(0), 0);
        EXPECT_EQ(file->ftell(), 0u);
        LZMAFile::Close(file);
    }
}

TEST_F(PackedRecord, SeeksForwardBackwardAndInPlace)
{
    const std::vector<uint8_t> plain = Pattern(70000);
    LZMAFile* file = OpenBytes(tools::WritePackedRecord(plain));
    ASSERT_NE(file, nullptr);
    uint8_t got[16];
    ASSERT_EQ(file->read(got, 16), 0);
    EXPECT_EQ(file->fseek(16), 0); // in place: nothing changes
    EXPECT_EQ(file->ftell(), 16u);
    // A zlib stream can only be decoded forward. This seek has to pass over the bytes from 16 to
    // 50000, and the seek to 0 further down has to start the stream again.
    EXPECT_EQ(file->fseek(50000), 0);
    ASSERT_EQ(file->read(got, 16), 0);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 16), Pattern(16, 50000));
    EXPECT_EQ(file->fseek(0), 0);
    ASSERT_EQ(file->read(got, 16), 0);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 16), Pattern(16, 0));
    EXPECT_EQ(file->skip(100), 0);
    // The skip counts from the 16 bytes just read: 16 + 100.
    EXPECT_EQ(file->ftell(), 116u);
    // A packed record refuses a target beyond its 70000 bytes, whereas a plain file accepts such a
    // seek.
    EXPECT_EQ(file->fseek(80000), -1); // beyond the data
    LZMAFile::Close(file);
}

TEST_F(PackedRecord, BackwardSeekOfARecordInsideAnArchiveReturnsToTheRecord)
{
    const std::vector<uint8_t> first = Pattern(3000, 100000);
    const std::vector<uint8_t> second = Noise(40000, 11);
    // Entry 0 is raw data and moves the packed records away from the start of the file. A rewind
    // to the file's start instead of the record's would then decode the wrong bytes.
    const std::vector<uint8_t> archive = tools::WriteBarArchive(
        {Pattern(777), tools::WritePackedRecord(first), tools::WritePackedRecord(second, {5, 9})});
    folders.WriteAsset("records.bar", archive);
    IFileReadI* reader = IFileReadI::Open(folders.AssetPath("records.bar").c_str());
    ASSERT_NE(reader, nullptr);
    FileHeader index;
    ASSERT_EQ(index.LoadHeader(reader, 0), 0);
    ASSERT_EQ(index.Count(), 3);

    const std::vector<uint8_t>* expected[] = {&first, &second};
    for (int record = 1; record <= 2; ++record)
    {
        SCOPED_TRACE("record " + std::to_string(record));
        const std::vector<uint8_t>& want = *expected[record - 1];
        // OpenAttached takes the record at the reader's current position, so the reader must be
        // placed first. The offsets from the index are absolute.
        reader->FSeek(static_cast<unsigned>(index.Offset(record)));
        LZMAFile packed;
        ASSERT_EQ(packed.OpenAttached(reader), 1);
        EXPECT_EQ(packed.fileSize(), want.size());
        std::vector<uint8_t> got(600);
        ASSERT_EQ(packed.read(got.data(), 600), 0);
        // Going back from 600 to 10 needs a restart at the record's first byte and then ten bytes
        // forward.
        EXPECT_EQ(packed.fseek(10), 0);
        ASSERT_EQ(packed.read(got.data(), 600), 0);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin() + 10));
        EXPECT_EQ(packed.fseek(0), 0);
        ASSERT_EQ(packed.read(got.data(), 600), 0);
        EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin()));
        // Ends the record but leaves the reader open: it serves the next record and the raw entry,
        // and is closed once at the end.
        packed.CloseAttached();
    }
    // The archive reader stays usable after the records.
    uint8_t head[4];
    reader->FSeek(static_cast<unsigned>(index.Offset(0)));
    ASSERT_EQ(reader->Read(head, 4), 4u);
    EXPECT_EQ(std::vector<uint8_t>(head, head + 4), Pattern(4));
    IFileReadI::Close(reader);
}

TEST_F(PackedRecord, AttachSeeksToTheStart)
{
    folders.WriteAsset("attach.pak", tools::WritePackedRecord(Pattern(100)));
    IFileReadI* reader = IFileReadI::Open(folders.AssetPath("attach.pak").c_str());
    ASSERT_NE(reader, nullptr);
    // Moves the reader into the middle of the record. Attach must go back to the file's start by
    // itself, unlike OpenAttached, which begins where the reader stands.
    reader->Skip(20);
    LZMAFile* file = LZMAFile::Attach(reader);
    ASSERT_NE(file, nullptr);
    uint8_t got[100];
    ASSERT_EQ(file->read(got, 100), 0);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 100), Pattern(100));
    LZMAFile::Close(file); // closes the reader with it
}

// ---------------------------------------------------------------------------
// ".bar" index.

struct IndexCase
{
    const char* name;
    std::vector<uint8_t> bytes;
    // Position in the file where the index starts; the count is read from there.
    unsigned base;
    int result;
    std::vector<int> offsets; // absolute, when result is 0
};

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Absolute offsets are base + 2 + 4 * count + the stored value: with base 5 and two entries the
// data starts at 15, so 0 and 3 become 15 and 18. An offset equal to the data's length, 40 here,
// is accepted, and 41 is refused. The count 1024 gets 5000 bytes behind it, so it fails for being
// too large and not for missing data.
std::vector<IndexCase> IndexCases()
{
    using tools::WriteBarIndex;
    const std::vector<uint8_t> body = Pattern(40);
    return {
        {"count 1, offset 0: entry at base + 6", Concat(WriteBarIndex(1, {0}), body), 0, 0, {6}},
        {"three entries", Concat(WriteBarIndex(3, {0, 10, 40}), body), 0, 0, {14, 24, 54}},
        {"index after other data",
         Concat(Pattern(5), Concat(WriteBarIndex(2, {0, 3}), body)),
         5,
         0,
         {15, 18}},
        {"count 0", Concat(WriteBarIndex(0, {}), body), 0, -2, {}},
        {"count 1024", Concat(WriteBarIndex(1024, {}), Pattern(5000)), 0, -2, {}},
        {"negative count", Concat(WriteBarIndex(-1, {0}), body), 0, -2, {}},
        {"offsets cut short", WriteBarIndex(3, {0, 1}), 0, -2, {}},
        {"count cut short", {0x01}, 0, -2, {}},
        {"empty file", {}, 0, -2, {}},
        {"negative offset", Concat(WriteBarIndex(2, {0, -4}), body), 0, -2, {}},
        {"offset past the end", Concat(WriteBarIndex(2, {0, 41}), body), 0, -2, {}},
        {"huge offset", Concat(WriteBarIndex(1, {0x7FFFFFFF}), body), 0, -2, {}},
        {"base past the end", Concat(WriteBarIndex(1, {0}), body), 100, -2, {}},
    };
}

// Expects an index that held one entry at offset 6 before the load under test; a failed load must
// leave that content as it was.
void ExpectIndex(const FileHeader& index, const IndexCase& c, int got)
{
    EXPECT_EQ(got, c.result);
    if (c.result != 0)
    {
        // Untouched: still the earlier good index.
        EXPECT_EQ(index.Count(), 1);
        EXPECT_EQ(index.Offset(0), 6);
        return;
    }
    ASSERT_EQ(index.Count(), static_cast<int>(c.offsets.size()));
    for (size_t i = 0; i < c.offsets.size(); ++i)
        EXPECT_EQ(index.Offset(static_cast<int>(i)), c.offsets[i]);
    // The first number after the last entry gives 0 instead of reading outside the table.
    EXPECT_EQ(index.Offset(index.Count()), 0);
}

TEST(BarIndex, GoodAndBadIndicesThroughBothReaders)
{
    TempFolders folders;
    LogCapture quiet;
    // One entry with offset 0, loaded first in each round, so that a failed load has something it
    // could spoil.
    const std::vector<uint8_t> good = Concat(tools::WriteBarIndex(1, {0}), Pattern(4));
    for (const IndexCase& c : IndexCases())
    {
        SCOPED_TRACE(c.name);
        {
            MemoryFile goodFile(good);
            FileHeader index;
            ASSERT_EQ(index.LoadHeader(&goodFile, 0), 0);
            MemoryFile file(c.bytes);
            // The load is an argument and has finished before the function body runs, so the index
            // seen inside is already the one after the load.
            ExpectIndex(index, c, index.LoadHeader(&file, c.base));
        }
        {
            folders.WriteAsset("good.bar", good);
            folders.WriteAsset("case.bar", c.bytes);
            IFileReadI* goodReader = IFileReadI::Open(folders.AssetPath("good.bar").c_str());
            IFileReadI* reader = IFileReadI::Open(folders.AssetPath("case.bar").c_str());
            ASSERT_TRUE(goodReader && reader);
            FileHeader index;
            ASSERT_EQ(index.LoadHeader(goodReader, 0), 0);
            ExpectIndex(index, c, index.LoadHeader(reader, c.base));
            IFileReadI::Close(goodReader);
            IFileReadI::Close(reader);
        }
    }
    FileHeader index;
    // The casts choose between the two overloads. A missing source gives -1, distinct from the -2
    // of a malformed index, and the index stays empty.
    EXPECT_EQ(index.LoadHeader(static_cast<BaseFile*>(nullptr), 0), -1);
    EXPECT_EQ(index.LoadHeader(static_cast<IFileReadI*>(nullptr), 0), -1);
    EXPECT_EQ(index.Count(), 0);
}

TEST(ArchiveContainer, EntriesStartAfterTheSixByteIndex)
{
    const std::vector<std::vector<uint8_t>> entries = {Pattern(3), {}, Pattern(5, 50)};
    MemoryFile file(tools::WriteArchiveContainer(entries, 0xBEEF));
    // readUShort extends the sign, so the count and the 0xBEEF below are masked back to 16 bits.
    const int count = file.readUShort() & 0xFFFF;
    ASSERT_EQ(count, 3);
    for (int e = 0; e < count; ++e)
    {
        const unsigned offset = file.readUInt();
        EXPECT_EQ(file.readUShort() & 0xFFFF, 0xBEEF);
        // Remembers the next index entry, because reading the data moves the same position away
        // from the index.
        const unsigned here = file.ftell();
        // Offsets count from the end of the index: with three entries the data starts at 2 + 18 =
        // 20. The empty entry in the middle reads 0 bytes, which must not count as a short read.
        file.fseek(2 + 6 * count + offset);
        std::vector<uint8_t> got(entries[e].size());
        file.read(got.data(), static_cast<unsigned>(got.size()));
        EXPECT_EQ(got, entries[e]);
        file.fseek(here);
    }
    EXPECT_FALSE(file.HasShortRead());
}

// ---------------------------------------------------------------------------
// Listing of the asset folder.

struct FileList
{
    char** names = nullptr;
    int count = 0;
    std::vector<std::string> Strings() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
            out.emplace_back(names[i]);
        return out;
    }
    // Each name is an allocation of its own and is released before the array that points to it.
    // The object owns both, so it must not be copied.
    ~FileList()
    {
        for (int i = 0; i < count; ++i)
            Dealloc(names[i]);
        Dealloc(names);
    }
};

TEST(ResourceFileList, MatchingNamesSortedAndCounted)
{
    TempFolders folders;
    // The pattern may stand anywhere in the name, so "mid.ba0.old" is listed too. The order goes
    // by character code, which puts the capital B before the small letters.
    for (const char* name : {"zeta.ba0", "alpha.ba0", "car.ba1", "mid.ba0.old", "Beta.ba0"})
        folders.WriteAsset(name, {1});
    // Longer than a name slot: the first 127 characters are kept.
    const std::string longName = std::string(125, 'x') + "yz.ba0";
    // The name has 125 + 6 = 131 characters. Its first 127 end in "yz" without the extension, so
    // the match has to be made on the full name before it is cut.
    folders.WriteAsset(longName, {1});
    LogCapture log;
    FileList list;
    list.count = 99; // the count is the function's own
    list.names = GetResourceFileList(".ba0", list.count);
    ASSERT_NE(list.names, nullptr);
    EXPECT_EQ(list.Strings(), (std::vector<std::string>{"Beta.ba0", "alpha.ba0", "mid.ba0.old",
                                                        longName.substr(0, 127), "zeta.ba0"}));
    EXPECT_TRUE(log.Contains(kLogTag, ".ba0"));
}

TEST(ResourceFileList, NoMatchIsNullWithCountZero)
{
    TempFolders folders;
    folders.WriteAsset("car.ba1", {1});
    LogCapture log;
    // Starts at a wrong value to show that the function sets the count to 0 even when it returns
    // null.
    int count = 5;
    EXPECT_EQ(GetResourceFileList(".ba0", count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(log.Contains(kLogTag, "NOT FOUND"));
}

} // namespace
