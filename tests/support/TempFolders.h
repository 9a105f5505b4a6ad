// Fresh asset and save folders for one test, exported as TARMIQ_ASSET_DIR and
// TARMIQ_SAVE_DIR and copied into the shell's g_appPath / g_savePath. Removed
// (with their contents) when the object goes out of scope.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{

class TempFolders
{
public:
    TempFolders();
    ~TempFolders();
    TempFolders(const TempFolders&) = delete;
    TempFolders& operator=(const TempFolders&) = delete;

    const std::string& Assets() const { return m_assets; } // ends with '/'
    const std::string& Saves() const { return m_saves; }   // no trailing '/'
    std::string AssetPath(const std::string& name) const { return m_assets + name; }
    std::string SavePath(const std::string& name) const { return m_saves + "/" + name; }

    void WriteAsset(const std::string& name, const std::vector<uint8_t>& bytes) const;
    void WriteSave(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // The demo data's font files (the device fonts its movies name) in the
    // asset folder; false when the system's TrueType font cannot be read.
    bool WriteDemoFonts() const;
    static std::vector<uint8_t> ReadFile(const std::string& path); // empty when missing
    // The file layer reads in blocks of 32 bytes and logs a failed check when a
    // small file's length is not a multiple of that: bytes padded with zeros to
    // one, so that only a loader's own checks are counted.
    static std::vector<uint8_t> PaddedToReadBlock(std::vector<uint8_t> bytes);
    static bool Exists(const std::string& path);

private:
    std::string m_root;
    std::string m_assets;
    std::string m_saves;
};

} // namespace testsupport
