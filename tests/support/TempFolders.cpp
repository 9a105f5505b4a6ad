#include "support/TempFolders.h"

#include "DemoFonts.h"
#include "app/StoragePaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testsupport
{

TempFolders::TempFolders()
{
    char templ[] = "/tmp/tarmiq-test-XXXXXX";
    char* dir = mkdtemp(templ);
    if (!dir)
    {
        ADD_FAILURE() << "cannot create a temporary folder";
        return;
    }
    m_root = dir;
    m_assets = m_root + "/assets/";
    m_saves = m_root + "/saves";
    std::filesystem::create_directories(m_assets);
    std::filesystem::create_directories(m_saves);
    setenv("TARMIQ_ASSET_DIR", m_assets.c_str(), 1);
    setenv("TARMIQ_SAVE_DIR", m_saves.c_str(), 1);
    InitStoragePaths();
}

TempFolders::~TempFolders()
{
    unsetenv("TARMIQ_ASSET_DIR");
    unsetenv("TARMIQ_SAVE_DIR");
    g_appPath[0] = '\0';
    g_savePath[0] = '\0';
    if (!m_root.empty())
    {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
}

static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

void TempFolders::WriteAsset(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    WriteBytes(AssetPath(name), bytes);
}

void TempFolders::WriteSave(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    WriteBytes(SavePath(name), bytes);
}

bool TempFolders::WriteDemoFonts() const
{
    std::vector<tools::DemoFontFile> fonts;
    std::string error;
    if (!tools::DemoFontFiles(fonts, error))
    {
        ADD_FAILURE() << error;
        return false;
    }
    for (const tools::DemoFontFile& font : fonts)
        WriteAsset(font.name, font.bytes);
    return true;
}

std::vector<uint8_t> TempFolders::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool TempFolders::Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

std::vector<uint8_t> TempFolders::PaddedToReadBlock(std::vector<uint8_t> bytes)
{
    constexpr size_t kReadBlock = 32;
    bytes.resize((bytes.size() + kReadBlock - 1) / kReadBlock * kReadBlock);
    return bytes;
}

} // namespace testsupport
