// Writer of the promoted games' records: the pack "textures" (an int32 entry
// count, entries of a 15-byte zero-padded name and an int32 offset, then the
// records) and a game's own record file (one record at offset 0). A record is
// the splash and the icon (image records), the name, short name and
// description (int32 byte length and UTF-16LE characters) and three
// screenshots (image records). An image record is a flag byte 0, an int32
// length and a PNG, or a reference: a flag byte not 0 and the int32 absolute
// offset of another image record. The overrides write malformed files for
// the tests and the fuzzers' seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

// Image slots of a record, in file order.
constexpr int kPromotionSplash = 0;
constexpr int kPromotionIcon = 1;
constexpr int kPromotionFirstShot = 2;
constexpr int kPromotionImages = 5;
constexpr int kPromotionTexts = 3; // name, short name, description

struct PromotionImage
{
    std::vector<uint8_t> png; // the bytes of an inline image
    bool lengthOverride = false;
    int32_t length = 0; // written in place of png.size() when lengthOverride is set
    bool reference = false;
    uint8_t flag = 1; // the flag byte of a reference
    // A reference to image slot refImage of record refRecord of the same file
    // (the pack's entry index; 0 in an own file); when refRecord is negative
    // the offset is written as it stands.
    int refRecord = -1;
    int refImage = 0;
    int32_t offset = 0;

    static PromotionImage Inline(const std::vector<uint8_t>& png);
    static PromotionImage SharedWith(int record, int image);
    static PromotionImage AtOffset(int32_t offset);
};

struct PromotionText
{
    std::u16string text;
    bool lengthOverride = false;
    int32_t length = 0; // written in place of the byte length when lengthOverride is set
};

struct PromotionRecord
{
    PromotionImage images[kPromotionImages]; // splash, icon, three screenshots
    PromotionText texts[kPromotionTexts];    // name, short name, description
};

struct PromotionPackEntry
{
    std::string name; // 15 bytes (padded with zeros or cut)
    PromotionRecord record;
    bool offsetOverride = false;
    int32_t offset = 0; // written in place of the record's offset when offsetOverride is set
};

struct PromotionPack
{
    std::vector<PromotionPackEntry> entries;
    bool countOverride = false;
    int32_t count = 0; // written in place of the entries' number when countOverride is set
};

std::vector<uint8_t> WritePromotionPack(const PromotionPack& pack);
// The record file of one game (references name record 0).
std::vector<uint8_t> WriteGameRecordFile(const PromotionRecord& record);
// Where the pack writer puts a record, and an image record of it.
int32_t PackRecordOffset(const PromotionPack& pack, int record);
int32_t PackImageOffset(const PromotionPack& pack, int record, int image);
// Where an image record lies in a record file.
int32_t RecordImageOffset(const PromotionRecord& record, int image);

// A record whose five images are inline copies of png and whose texts are
// the three given.
PromotionRecord SimpleRecord(const std::vector<uint8_t>& png, const std::u16string& name = u"Name",
                             const std::u16string& shortName = u"Short",
                             const std::u16string& description = u"About");

} // namespace tools
