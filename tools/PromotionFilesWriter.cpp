#include "PromotionFilesWriter.h"

#include "ByteWriter.h"

namespace tools
{
namespace
{
// Exactly size bytes of text: cut, or padded with zeros.
void Fixed(ByteWriter& w, const std::string& text, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        w.U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

void ShortText(ByteWriter& w, const std::string& text, bool lengthOverride, int8_t length)
{
    w.I8(lengthOverride ? length : static_cast<int8_t>(text.size()));
    w.Text(text, false);
}
} // namespace

std::vector<uint8_t> WriteXprData(const PromotionIdentity& identity)
{
    ByteWriter w;
    Fixed(w, identity.game, 5);
    Fixed(w, identity.version, 6);
    w.I8(identity.countOverride ? identity.count : static_cast<int8_t>(identity.languages.size()));
    for (const std::string& code : identity.languages)
        Fixed(w, code, 2);
    return w.Take();
}

std::string ValueList(const std::vector<std::pair<std::string, std::string>>& items)
{
    std::string list;
    for (const auto& item : items)
        list += item.first + ":" + item.second + ";";
    return list;
}

std::vector<uint8_t> WriteXprConfigEntry(const PromotedGameEntry& entry)
{
    ByteWriter w;
    Fixed(w, entry.code, 4);
    Fixed(w, entry.demoCode, 4);
    for (int32_t priority : entry.priorities)
        w.I32(priority);
    for (int i = 0; i < 6; ++i)
        w.I32(entry.lengthOverride[i] ? entry.lengths[i] : static_cast<int32_t>(entry.lists[i].size()));
    for (const std::string& list : entry.lists)
        w.Text(list, false);
    Fixed(w, entry.digest, 32);
    ShortText(w, entry.link, entry.linkLengthOverride, entry.linkLength);
    ShortText(w, entry.fileName, false, 0);
    return w.Take();
}

std::vector<uint8_t> WriteXprConfig(const PromotionConfig& config)
{
    ByteWriter w;
    Fixed(w, config.version, 6);
    w.I32(config.countOverride ? config.count : static_cast<int32_t>(config.games.size()));
    for (const PromotedGameEntry& entry : config.games)
        w.Bytes(WriteXprConfigEntry(entry));
    return w.Take();
}

std::vector<uint8_t> WriteDemoData(const DemoData& data)
{
    ByteWriter w;
    w.I32(data.countOverride ? data.count : static_cast<int32_t>(data.groups.size()));
    for (const std::vector<DemoRecord>& group : data.groups)
        for (const DemoRecord& record : group)
        {
            w.I32(record.nameLengthOverride ? record.nameLength : static_cast<int32_t>(record.name.size()));
            w.Text(record.name, false);
            w.I32(record.dataLengthOverride ? record.dataLength : static_cast<int32_t>(record.data.size()));
            w.Bytes(record.data);
        }
    return w.Take();
}

std::vector<DemoRecord>
DemoGroup(const std::string& code, const std::vector<uint8_t>& icon,
          const std::vector<std::pair<std::string, std::pair<std::u16string, std::u16string>>>& texts)
{
    std::vector<DemoRecord> group;
    group.push_back({code + "_icon.png", icon});
    for (const auto& language : texts)
    {
        group.push_back(
            {code + "_gametitle_" + language.first + ".txt", WriteUtf16File(language.second.first)});
        group.push_back(
            {code + "_gamedescription_" + language.first + ".txt", WriteUtf16File(language.second.second)});
    }
    return group;
}

std::vector<uint8_t> WriteUtf16File(const std::u16string& text, bool mark)
{
    ByteWriter w;
    if (mark)
    {
        w.U8(0xFF);
        w.U8(0xFE);
    }
    for (char16_t c : text)
        w.U16(static_cast<uint16_t>(c));
    return w.Take();
}

} // namespace tools
