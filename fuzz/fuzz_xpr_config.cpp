// libFuzzer target of the promotion configuration: the input is read from
// memory as "XPRConfig" into the 100 game records, then again as the old
// configuration that clears the price-changed flags. The records' texts are
// measured afterwards.
#include "promotion/src/cXPR.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/records/XPRGame.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
// One controller for the whole run (it is large); its records are made anew
// for each input.
xpr::cXPR* Controller()
{
    static std::unique_ptr<xpr::cXPR> controller(
        []
        {
            xpr::cXPR* c = xpr::cXPR::Create("", "", 0);
            std::memcpy(xpr::cXPR::s_xprDataLocale, "US", 3);
            return c;
        }());
    return controller.get();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    xpr::cXPR* xpr = Controller();
    if (!xpr || size > 1 << 20)
        return 0;
    for (auto& game : xpr->m_games)
        game.reset();
    if (!xpr->CreateGameRecords())
        return 0;
    xpr->m_gameCount = 0;

    const int length = static_cast<int>(size);
    xpr::XPRLZMAFile* file = xpr::XPRLZMAFile::OpenBuffer(data, length);
    if (file)
        xpr->ReadConfig(*file);
    xpr::XPRLZMAFile::Close(file);
    for (int i = 0; i < xpr->m_gameCount; ++i)
        xpr->m_games[static_cast<size_t>(i)]->m_priceChanged = true;
    file = xpr::XPRLZMAFile::OpenBuffer(data, length);
    if (file)
        xpr->setPriceUpdatedValues(*file, "old");
    xpr::XPRLZMAFile::Close(file);

    volatile size_t total = 0;
    for (int i = 0; i < xpr->m_gameCount; ++i)
    {
        const xpr::XPRGame& g = *xpr->m_games[static_cast<size_t>(i)];
        total = total + std::strlen(g.GetURL()) + std::strlen(g.GetFileName()) + std::strlen(g.GetMD5()) +
                std::strlen(g.m_code) + std::strlen(g.m_demoCode) +
                (g.GetPrice() ? std::strlen(g.GetPrice()) : 0) +
                (g.GetDemoPrice() ? std::strlen(g.GetDemoPrice()) : 0);
    }
    return 0;
}
