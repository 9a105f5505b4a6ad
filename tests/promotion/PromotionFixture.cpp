/*
 * Puts a controller on a temporary folder and keeps module-wide state from leaking between tests.
 * The identity values are static members that outlive the controller, so they are cleared both
 * before it is made and after it is gone. A test that needs an identity therefore calls
 * SetIdentity after SetUp. The file helpers work on the same folder the controller was given.
 */
#include "PromotionFixture.h"

#include "promotion/src/texts/XPRcStr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>

namespace promotiontest
{

// Reads up to the terminating zero, so the text must have one.
std::u16string Text(const uint16_t* text)
{
    if (!text)
        return u"(none)";
    std::u16string s;
    while (*text)
        s += static_cast<char16_t>(*text++);
    return s;
}

// One unit more than the text's length is allocated for the closing zero.
std::unique_ptr<uint16_t[]> NewText(const std::u16string& text)
{
    std::unique_ptr<uint16_t[]> copy(new uint16_t[text.size() + 1]);
    std::copy(text.begin(), text.end(), copy.get());
    copy[text.size()] = 0;
    return copy;
}

void PromotionFixture::SetIdentity(const char* language, int languages)
{
    // Clearing first also empties the version, which is not set below.
    ClearIdentity();
    std::snprintf(xpr::cXPR::s_xprDataGame, sizeof(xpr::cXPR::s_xprDataGame), "%s", "TQRX1");
    std::snprintf(xpr::cXPR::s_xprDataLang, sizeof(xpr::cXPR::s_xprDataLang), "%s", language);
    std::snprintf(xpr::cXPR::s_xprDataLocale, sizeof(xpr::cXPR::s_xprDataLocale), "%s", "US");
    xpr::cXPR::s_xprDataLangs = static_cast<int8_t>(languages);
}

void PromotionFixture::ClearIdentity()
{
    std::memset(xpr::cXPR::s_xprDataGame, 0, sizeof(xpr::cXPR::s_xprDataGame));
    std::memset(xpr::cXPR::s_xprDataVersion, 0, sizeof(xpr::cXPR::s_xprDataVersion));
    std::memset(xpr::cXPR::s_xprDataLang, 0, sizeof(xpr::cXPR::s_xprDataLang));
    std::memset(xpr::cXPR::s_xprDataLocale, 0, sizeof(xpr::cXPR::s_xprDataLocale));
    xpr::cXPR::s_xprDataLangs = 0;
}

void PromotionFixture::SetUp()
{
    ClearIdentity();
    m_xpr.reset(xpr::cXPR::Create(DataDir().c_str(), DataDir().c_str(), 0));
    ASSERT_NE(m_xpr, nullptr);
}

void PromotionFixture::TearDown()
{
    // The controller goes first, while the string table and identity it may read still exist.
    m_xpr.reset();
    xpr::XPRcStr::Free();
    ClearIdentity();
}

void PromotionFixture::ClearDataFolder() const
{
    // The names are collected before the first removal, so the folder does not change while it is
    // being read.
    for (const std::string& name : DataFiles())
        std::remove(DataPath(name).c_str());
}

std::string PromotionFixture::DataDir() const
{
    // Drops the last character, which has to be the '/'.
    const std::string& assets = m_folders.Assets();
    return assets.substr(0, assets.size() - 1);
}

void PromotionFixture::WriteData(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    m_folders.WriteAsset(name, bytes);
}

std::vector<uint8_t> PromotionFixture::ReadData(const std::string& name) const
{
    return testsupport::TempFolders::ReadFile(DataPath(name));
}

bool PromotionFixture::DataExists(const std::string& name) const
{
    return testsupport::TempFolders::Exists(DataPath(name));
}

std::vector<std::string> PromotionFixture::DataFiles() const
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list.
    if (DIR* dir = opendir(DataDir().c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace promotiontest
