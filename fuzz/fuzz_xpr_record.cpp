// libFuzzer target of a promoted game's record in its own-file form, read from
// memory: the first-byte check, then splash, icon and texts, then the three
// screenshots, every image decoded (no upload). The decoded sizes and texts
// are measured afterwards.
#include "promotion/src/cXPR.h"
#include "promotion/src/drawing/XPRTexture.h"
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/images/UIImage.h"
#include "promotion/src/records/XPRGame.h"

#include <cstdint>
#include <memory>

namespace
{
// One controller for the whole run: its scratch buffer carries the texts.
xpr::cXPR* Controller()
{
    static std::unique_ptr<xpr::cXPR> controller(xpr::cXPR::Create("", "", 0));
    return controller.get();
}

int Width(const xpr::UIImage* image)
{
    return image ? image->m_width + image->m_texHeight : 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!Controller() || size > 1 << 22)
        return 0;
    xpr::XPRLZMAFile* file = xpr::XPRLZMAFile::OpenBuffer(data, static_cast<int>(size));
    if (!file)
        return 0;
    xpr::XPRGame game;
    game.SetPriority(1, 1);
    if (file->readChar() == 0 && file->seek(0))
    {
        game.ReadRecord(*file, xpr::ImageUse::DecodeOnly);
        if (file->seek(0))
            game.ReadScreenshots(*file, xpr::ImageUse::DecodeOnly);
    }
    xpr::XPRLZMAFile::Close(file);

    volatile int total = Width(game.GetIcon()) + xpr::m_wcslen(game.GetName()) +
                         xpr::m_wcslen(game.GetShortName()) + xpr::m_wcslen(game.GetDescription());
    if (game.GetSplash())
        total = total + game.GetSplash()->m_width + Width(game.GetSplash()->GetImage());
    for (int i = 0; i < xpr::XPRGame::kScreenshots; ++i)
        total = total + Width(game.GetScreenshot(i)) + (game.IsLandscape(i) ? 1 : 0);
    return 0;
}
