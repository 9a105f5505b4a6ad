#include "SwfScriptTags.h"

namespace tools
{

std::vector<uint8_t> ClipActionsRecord(const std::vector<SwfClipAction>& handlers, int swfVersion)
{
    const bool wide = swfVersion >= 6;
    SwfBitWriter w;
    const auto flags = [&](uint32_t events)
    {
        if (wide)
            w.U32(events);
        else
            w.U16(static_cast<uint16_t>(events));
    };
    uint32_t all = 0;
    for (const SwfClipAction& h : handlers)
        all |= h.events;
    w.U16(0);
    flags(all);
    for (const SwfClipAction& h : handlers)
    {
        flags(h.events);
        const bool key = (h.events & 0x20000) != 0;
        w.U32(static_cast<uint32_t>(h.actions.size() + (key ? 1 : 0)));
        if (key)
            w.U8(h.keyCode);
        w.Bytes(h.actions);
    }
    flags(0);
    return w.Take();
}

namespace
{
void WriteRecords(SwfBitWriter& w, const std::vector<SwfButtonRecord>& records, bool withCxform)
{
    for (const SwfButtonRecord& r : records)
    {
        w.U8(r.states & 0x0F);
        w.U16(r.characterId);
        w.U16(r.depth);
        WriteMatrix(w, r.matrix);
        if (withCxform)
            WriteCxform(w, SwfCxform{}, true);
    }
    w.U8(0);
}
} // namespace

std::vector<uint8_t> DefineButton2Tag(const SwfButton& b)
{
    SwfBitWriter records;
    WriteRecords(records, b.records, true);
    const std::vector<uint8_t> recordBytes = records.Take();
    SwfBitWriter w;
    w.U16(b.id);
    w.U8(b.trackAsMenu ? 1 : 0);
    // The offset counts from the offset field itself.
    w.U16(b.actions.empty() ? 0 : static_cast<uint16_t>(2 + recordBytes.size()));
    w.Bytes(recordBytes);
    for (size_t i = 0; i < b.actions.size(); ++i)
    {
        const SwfButtonAction& a = b.actions[i];
        const bool last = i + 1 == b.actions.size();
        w.U16(last ? 0 : static_cast<uint16_t>(4 + a.actions.size()));
        w.U16(static_cast<uint16_t>((a.conditions & 0x1FF) | (a.keyCode & 0x7F) << 9));
        w.Bytes(a.actions);
    }
    return w.Take();
}

std::vector<uint8_t> DefineButtonTag(const SwfButton& b, const std::vector<uint8_t>& actions)
{
    SwfBitWriter w;
    w.U16(b.id);
    WriteRecords(w, b.records, false);
    w.Bytes(actions);
    return w.Take();
}

std::vector<uint8_t> ExportAssetsTag(const std::vector<std::pair<uint16_t, std::string>>& symbols)
{
    SwfBitWriter w;
    w.U16(static_cast<uint16_t>(symbols.size()));
    for (const auto& s : symbols)
    {
        w.U16(s.first);
        w.String(s.second);
    }
    return w.Take();
}

std::vector<uint8_t> DoInitActionTag(uint16_t spriteId, const std::vector<uint8_t>& actions)
{
    SwfBitWriter w;
    w.U16(spriteId);
    w.Bytes(actions);
    return w.Take();
}

} // namespace tools
