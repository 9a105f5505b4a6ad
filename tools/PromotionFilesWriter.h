// Writers of the promotion module's small files: the identity "xprdata", the
// configuration "XPRConfig" (also its old copy "XPRCFG_<lang>_<locale>_old"),
// the packed demo files "demodata" and UTF-16 text files. The overrides write
// malformed files for the tests and the fuzzers' seeds.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tools
{

struct PromotionIdentity
{
    std::string game = "TQRX1";     // 5 characters (padded with zeros or cut)
    std::string version = "1.1.3 "; // 6 characters
    std::vector<std::string> languages = {"EN", "FR", "DE", "SP", "IT", "JP", "KR", "BR"};
    bool countOverride = false;
    int8_t count = 0; // written in place of the languages' number when countOverride is set
};
std::vector<uint8_t> WriteXprData(const PromotionIdentity& identity);

// A value list "LOC:value;LOC:value;..." (each item ends with ';').
std::string ValueList(const std::vector<std::pair<std::string, std::string>>& items);

struct PromotedGameEntry
{
    std::string code = "ABCD";     // 4 bytes (padded with zeros or cut)
    std::string demoCode = "XXXX"; // 4 bytes
    int32_t priorities[4] = {1, 1, 1, 1};
    // Full count, full rating, demo count, demo rating, demo price, full price:
    // the raw list texts.
    std::string lists[6];
    bool lengthOverride[6] = {};
    int32_t lengths[6] = {}; // written in place of a list's length when its override is set
    std::string digest = "0123456789abcdef0123456789abcdef"; // 32 bytes (padded with zeros or cut)
    std::string link;     // written with a signed length byte (at most 127)
    std::string fileName; // the same
    bool linkLengthOverride = false;
    int8_t linkLength = 0;
};

struct PromotionConfig
{
    std::string version = "v1.4.0"; // 6 bytes
    std::vector<PromotedGameEntry> games;
    bool countOverride = false;
    int32_t count = 0; // written in place of the games' number when countOverride is set
};
std::vector<uint8_t> WriteXprConfig(const PromotionConfig& config);
// The bytes of one game entry as the configuration stores it.
std::vector<uint8_t> WriteXprConfigEntry(const PromotedGameEntry& entry);

struct DemoRecord
{
    std::string name;
    std::vector<uint8_t> data;
    bool nameLengthOverride = false;
    int32_t nameLength = 0; // written in place of the name's length (the name bytes stay)
    bool dataLengthOverride = false;
    int32_t dataLength = 0;
};

struct DemoData
{
    // One group per demo: its icon record, then two records (title and
    // description) per language of "xprdata".
    std::vector<std::vector<DemoRecord>> groups;
    bool countOverride = false;
    int32_t count = 0;
};
std::vector<uint8_t> WriteDemoData(const DemoData& data);
// The group of one demo's three files for each language: "<code>_icon.png",
// "<code>_gametitle_<lang>.txt", "<code>_gamedescription_<lang>.txt".
std::vector<DemoRecord>
DemoGroup(const std::string& code, const std::vector<uint8_t>& icon,
          const std::vector<std::pair<std::string, std::pair<std::u16string, std::u16string>>>& texts);

// A UTF-16LE text file, after the byte order mark FF FE when mark is set.
std::vector<uint8_t> WriteUtf16File(const std::u16string& text, bool mark = true);

} // namespace tools
