#include "PromotionFixture.h"

#include <algorithm>
#include <dirent.h>

namespace promotiontest
{

void PromotionFixture::SetUp()
{
    m_xpr.reset(xpr::cXPR::Create(DataDir().c_str(), DataDir().c_str(), 0));
    ASSERT_NE(m_xpr, nullptr);
}

void PromotionFixture::TearDown()
{
    m_xpr.reset();
}

std::string PromotionFixture::DataDir() const
{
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
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace promotiontest
