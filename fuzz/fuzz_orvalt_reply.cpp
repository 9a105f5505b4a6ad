// libFuzzer target of the service replies: the input is handed to a plain web
// component and to the server configuration as the reply of a finished
// request and parsed (OnUpdateParse). The observer reads every rest it is
// given, whole. The configuration's cache goes to a folder that cannot be
// written, so a complete configuration is parsed and its save refused.
#include "FuzzReply.h"
#include "ReadingObserver.h"
#include "app/StoragePaths.h"
#include "lib/Orvalt/src/Online/Common/OrvaltHttp.h"
#include "lib/Orvalt/src/Online/Common/OrvaltSereverConfig.h"
#include "lib/Orvalt/src/Online/Common/OrvaltWebComponent.h"
#include "platform/LogSink.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
class PlainComponent : public OrvaltWebComponent
{
public:
    PlainComponent()
    {
        LoadConfig();
        CreateRequester();
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = []
    {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        setenv("TARMIQ_ASSET_DIR", "/nonexistent/orvalt-fuzz/", 1);
        InitStoragePaths();
        return true;
    }();
    (void)ready;
    if (size > (1 << 16))
        return 0;
    ReadingObserver observer;
    OrvaltSereverConfig::ResetStatics();
    {
        PlainComponent plain;
        plain.RegisterObserver(&observer);
        ParseReply(plain, data, size);
        OrvaltSereverConfig config;
        config.RegisterObserver(&observer);
        ParseReply(config, data, size);
        for (const auto& pair : OrvaltSereverConfig::s_urlMap)
            if (pair.first.empty() || pair.second.empty() ||
                pair.first.size() + pair.second.size() + 5 > OrvaltSereverConfig::kCacheLineSize)
                std::abort();
    }
    OrvaltSereverConfig::ResetStatics();
    return 0;
}
