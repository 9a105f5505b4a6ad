#include "PromotionPackWriter.h"

#include "ByteWriter.h"
#include "PromotionFilesWriter.h"

namespace tools
{
namespace
{
constexpr int32_t kCountSize = 4;
constexpr int32_t kEntrySize = 19;
constexpr size_t kNameSize = 15;
constexpr int32_t kImageHeadSize = 5; // flag and length or offset

int32_t ImageSize(const PromotionImage& image)
{
    return kImageHeadSize + (image.reference ? 0 : static_cast<int32_t>(image.png.size()));
}

int32_t TextSize(const PromotionText& text)
{
    return 4 + static_cast<int32_t>(2 * text.text.size());
}

int32_t RecordSize(const PromotionRecord& record)
{
    int32_t size = 0;
    for (const PromotionImage& image : record.images)
        size += ImageSize(image);
    for (const PromotionText& text : record.texts)
        size += TextSize(text);
    return size;
}

// Offset of an image slot from the start of its record.
int32_t ImageOffsetInRecord(const PromotionRecord& record, int image)
{
    int32_t at = 0;
    for (int i = 0; i < image && i < kPromotionImages; ++i)
    {
        at += ImageSize(record.images[i]);
        if (i == kPromotionIcon)
            for (const PromotionText& text : record.texts)
                at += TextSize(text);
    }
    return at;
}

// recordOffset(i) gives the absolute offset of record i of the same file.
template <typename RecordOffset>
void WriteImage(ByteWriter& w, const PromotionImage& image, RecordOffset recordOffset)
{
    if (image.reference)
    {
        w.U8(image.flag);
        w.I32(image.refRecord >= 0 ? recordOffset(image.refRecord, image.refImage) : image.offset);
        return;
    }
    w.U8(0);
    w.I32(image.lengthOverride ? image.length : static_cast<int32_t>(image.png.size()));
    w.Bytes(image.png);
}

template <typename RecordOffset>
void WriteRecord(ByteWriter& w, const PromotionRecord& record, RecordOffset recordOffset)
{
    for (int i = 0; i < kPromotionImages; ++i)
    {
        WriteImage(w, record.images[i], recordOffset);
        if (i != kPromotionIcon)
            continue;
        for (const PromotionText& text : record.texts)
        {
            w.I32(text.lengthOverride ? text.length : static_cast<int32_t>(2 * text.text.size()));
            w.Bytes(WriteUtf16File(text.text, false));
        }
    }
}
} // namespace

PromotionImage PromotionImage::Inline(const std::vector<uint8_t>& png)
{
    PromotionImage image;
    image.png = png;
    return image;
}

PromotionImage PromotionImage::SharedWith(int record, int image)
{
    PromotionImage shared;
    shared.reference = true;
    shared.refRecord = record;
    shared.refImage = image;
    return shared;
}

PromotionImage PromotionImage::AtOffset(int32_t offset)
{
    PromotionImage shared;
    shared.reference = true;
    shared.offset = offset;
    return shared;
}

int32_t PackRecordOffset(const PromotionPack& pack, int record)
{
    int32_t at = kCountSize + kEntrySize * static_cast<int32_t>(pack.entries.size());
    for (int i = 0; i < record && i < static_cast<int>(pack.entries.size()); ++i)
        at += RecordSize(pack.entries[static_cast<size_t>(i)].record);
    return at;
}

int32_t PackImageOffset(const PromotionPack& pack, int record, int image)
{
    if (record < 0 || record >= static_cast<int>(pack.entries.size()))
        return -1;
    return PackRecordOffset(pack, record) +
           ImageOffsetInRecord(pack.entries[static_cast<size_t>(record)].record, image);
}

int32_t RecordImageOffset(const PromotionRecord& record, int image)
{
    return ImageOffsetInRecord(record, image);
}

std::vector<uint8_t> WritePromotionPack(const PromotionPack& pack)
{
    ByteWriter w;
    w.I32(pack.countOverride ? pack.count : static_cast<int32_t>(pack.entries.size()));
    for (size_t i = 0; i < pack.entries.size(); ++i)
    {
        const PromotionPackEntry& entry = pack.entries[i];
        for (size_t c = 0; c < kNameSize; ++c)
            w.U8(c < entry.name.size() ? static_cast<uint8_t>(entry.name[c]) : 0);
        w.I32(entry.offsetOverride ? entry.offset : PackRecordOffset(pack, static_cast<int>(i)));
    }
    auto offset = [&pack](int record, int image) { return PackImageOffset(pack, record, image); };
    for (const PromotionPackEntry& entry : pack.entries)
        WriteRecord(w, entry.record, offset);
    return w.Take();
}

std::vector<uint8_t> WriteGameRecordFile(const PromotionRecord& record)
{
    ByteWriter w;
    auto offset = [&record](int, int image) { return ImageOffsetInRecord(record, image); };
    WriteRecord(w, record, offset);
    return w.Take();
}

PromotionRecord SimpleRecord(const std::vector<uint8_t>& png, const std::u16string& name,
                             const std::u16string& shortName, const std::u16string& description)
{
    PromotionRecord record;
    for (PromotionImage& image : record.images)
        image = PromotionImage::Inline(png);
    record.texts[0].text = name;
    record.texts[1].text = shortName;
    record.texts[2].text = description;
    return record;
}

} // namespace tools
