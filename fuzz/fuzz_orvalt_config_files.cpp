// libFuzzer target of the online client's "key: value" files: the input is
// parsed from memory, then written as "oconf.bar" and as "serverConfig.sav"
// into a folder of the run's own and read by the server configuration
// (LoadConfig, loadConfigFromLocal and the cache's age).
#include "app/StoragePaths.h"
#include "lib/Orvalt/src/Online/Common/OrvaltKeyValueFile.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "platform/LogSink.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
std::string s_folder;

void WriteFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = s_folder + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}
void RemoveFolder()
{
    std::remove((s_folder + OrvaltSereverConfig::kShippedFileName).c_str());
    std::remove((s_folder + OrvaltSereverConfig::kCacheFileName).c_str());
    std::remove(s_folder.c_str());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        // In memory where the system has it: a file rewritten on disk at every
        // input is flushed at every close.
        char shm[] = "/dev/shm/orvalt-fuzz-XXXXXX";
        char tmp[] = "/tmp/orvalt-fuzz-XXXXXX";
        const char* folder = mkdtemp(shm);
        if (!folder)
            folder = mkdtemp(tmp);
        if (!folder)
            std::abort();
        s_folder = std::string(folder) + "/";
        std::atexit(RemoveFolder);
        setenv("TARMIQ_ASSET_DIR", s_folder.c_str(), 1);
        InitStoragePaths();
        return true;
    }();
    (void)ready;
    if (size > OrvaltKeyValueFile::kMaxFileBytes + 16)
        return 0;
    const OrvaltKeyValues lines = OrvaltKeyValueFile::Parse(reinterpret_cast<const char*>(data), size);
    for (const auto& line : lines)
        if (line.first.size() + line.second.size() >= size + 1)
            std::abort();

    WriteFile(OrvaltSereverConfig::kShippedFileName, data, size);
    WriteFile(OrvaltSereverConfig::kCacheFileName, data, size);
    OrvaltSereverConfig::ResetStatics();
    {
        OrvaltSereverConfig config;
        if (config.loadConfigFromLocal())
        {
            volatile bool old = config.isOutOfDate(30);
            (void)old;
        }
        if (std::string(OrvaltSereverConfig::GetGameVersion()).size() >=
            OrvaltSereverConfig::kGameVersionSize)
            std::abort();
    }
    OrvaltSereverConfig::ResetStatics();
    return 0;
}
