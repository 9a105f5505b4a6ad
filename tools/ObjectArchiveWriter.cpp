#include "ObjectArchiveWriter.h"

#include "ByteWriter.h"

namespace tools
{

std::vector<uint8_t> WriteBa5Archive(const std::vector<uint32_t>& ids,
                                     const std::vector<std::vector<uint8_t>>& records)
{
    ByteWriter w;
    const size_t n = ids.size() + 1;
    w.U16(static_cast<uint16_t>(n));
    uint32_t offset = 0;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        w.U32(offset);
        w.U32(ids[i]);
        offset += static_cast<uint32_t>(i < records.size() ? records[i].size() : 0);
    }
    w.U32(offset); // the entry that describes nothing
    w.U32(0);
    for (const auto& r : records)
        w.Bytes(r);
    return w.Take();
}

std::vector<uint8_t> WriteNoObjectRecord()
{
    return {'X', 0};
}

std::vector<uint8_t> WriteTypedRecord(uint16_t type, const std::vector<uint8_t>& body)
{
    ByteWriter w;
    w.U16(type);
    w.Bytes(body);
    return w.Take();
}

} // namespace tools
