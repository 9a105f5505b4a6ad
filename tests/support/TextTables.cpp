#include "support/TextTables.h"

#include "career/StringPack.h"
#include "game/MemoryFile.h"

#include "TextPackWriter.h"

#include <gtest/gtest.h>

namespace testsupport
{

std::unique_ptr<StringPack> LoadedTexts(const std::vector<std::u16string>& strings)
{
    tools::TextTable table;
    table.strings = strings;
    MemoryFile file(tools::WriteTextTable(table));
    auto pack = std::make_unique<StringPack>();
    EXPECT_EQ(pack->Load(&file, static_cast<int>(tools::TextTableText(table).size()), StringPack::kModeRead),
              StringPack::kLoadOk);
    return pack;
}

} // namespace testsupport
