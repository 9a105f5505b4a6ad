// A promotion controller over fresh folders: the data folder is the test's
// asset folder without its trailing '/', the save folder the same folder (as
// the promotion state passes them). Log lines are captured. The module-wide
// identity values and the string table start and end empty.
#pragma once

#include "promotion/src/cXPR.h"

#include "support/LogCapture.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace promotiontest
{

// A UTF-16 text of the module as a std::u16string ("(none)" for null).
std::u16string Text(const uint16_t* text);
// A new[] UTF-16 text of the module (as a label or a page owns it).
std::unique_ptr<uint16_t[]> NewText(const std::u16string& text);

class PromotionFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string DataDir() const;
    std::string DataPath(const std::string& name) const { return DataDir() + "/" + name; }
    void WriteData(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::vector<uint8_t> ReadData(const std::string& name) const;
    bool DataExists(const std::string& name) const;
    // The names of the files in the data folder, sorted.
    std::vector<std::string> DataFiles() const;
    // Removes every file of the data folder.
    void ClearDataFolder() const;
    // The identity "xprdata" would give: host game, English at index 0, locale "US".
    static void SetIdentity(const char* language = "EN", int languages = 1);
    static void ClearIdentity();

    testsupport::TempFolders m_folders;
    testsupport::LogCapture m_log;
    std::unique_ptr<xpr::cXPR> m_xpr;
};

} // namespace promotiontest
