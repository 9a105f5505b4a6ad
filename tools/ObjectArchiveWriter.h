// Writer of ".ba5" object archives (records are written as they are, unpacked).
#pragma once

#include <cstdint>
#include <vector>

namespace tools
{

// u16 N = records + 1, N table entries (u32 offset from the end of the table,
// u32 object id; the last one describes nothing), then the records in order.
std::vector<uint8_t> WriteBa5Archive(const std::vector<uint32_t>& ids,
                                     const std::vector<std::vector<uint8_t>>& records);
// A record with no object: the 'X' marker.
std::vector<uint8_t> WriteNoObjectRecord();
// A bare record of a type word followed by body bytes (for dispatch tests).
std::vector<uint8_t> WriteTypedRecord(uint16_t type, const std::vector<uint8_t>& body = {});

} // namespace tools
