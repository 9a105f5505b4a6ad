// libFuzzer target of the sprite record: the input is one sprite record, loaded
// without a texture library, then every frame is painted with every flip and
// rotation, every animation is played through a slot, and the input's first
// bytes are measured, wrapped and drawn as text in both string kinds and both
// fonts; the extra painters and rectangles run over the first modules and frames.
// The render core has no GL arrays here, so quads are refused after the
// geometry is worked out; every read of the sprite's tables stays in bounds.
#include "Lib3D/Lib3D.h"
#include "Lib3D/Sprite.h"
#include "game/MemoryFile.h"
#include "platform/LogSink.h"

#include <bitset>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static Lib3D core;
    g_pLib3D = &core;
    // Refused quads log a failed check each; writing millions of lines would
    // make the run crawl, so the lines are dropped.
    static const bool quiet = [] {
        platform::SetLogCapture([](const char*, const char*, void*) {}, nullptr, false);
        return true;
    }();
    (void)quiet;
    {
        MemoryFile file(bytes, size);
        Sprite sprite;
        if (sprite.loadSprite(&file, 0) == 0)
        {
            for (int f = -1; f <= sprite.GetFrameCount(); ++f)
                for (unsigned flags = 0; flags < 8; ++flags)
                    sprite.PaintScaledFrame(f, 10, 10, flags | 0x20, 1.5f);
            int rect[4];
            for (int f = 0; f < sprite.GetFrameCount(); ++f)
            {
                sprite.GetFrameRect(rect, f);
                sprite.GetFrameWidth(f);
                sprite.GetFrameHeight(f);
                sprite.ComputeFrameRect(rect, f, 5, 5, 7, 1, 1);
                int xs[Sprite::kMaxFrameModules], ys[Sprite::kMaxFrameModules], count = 0;
                sprite.FillCurveWithFModules(f, xs, ys, &count);
            }
            const float corners[8] = {0, 0, 9, 1, 8, 9, 1, 8};
            for (int m = -1; m <= sprite.GetModuleCount() && m < 64; ++m)
            {
                sprite.PaintStretchedModule(m, 3, 3, 1.5f, 0.5f, 1);
                sprite.PaintModuleSkewed(m, corners, 5);
                sprite.PaintRotatedModuleAtPivot(m, 20, 20, 3, -2, 0.7f);
            }
            for (int a = 0; a <= sprite.GetAnimationCount(); ++a)
            {
                sprite.SetCurrentAnimation(0, a, 3);
                for (int i = 0; i < 16; ++i)
                    sprite.PaintAndUpdateCurrentAnimation(0, 0, 0, 0x20);
                sprite.GetCurrentAnimationPos(0);
                sprite.IsAnimationDone(0);
            }
            const size_t n = size < 48 ? size : 48;
            std::vector<char> text(bytes, bytes + n);
            text.push_back(0);
            std::vector<unsigned short> wide;
            for (size_t i = 0; i + 1 < n; i += 2)
                wide.push_back(static_cast<unsigned short>(bytes[i] | (bytes[i + 1] << 8)));
            wide.push_back(0);
            for (int w = 0; w < 2; ++w)
            {
                sprite.SetWideFont(w != 0);
                int width = 0, height = 0;
                sprite.GetStringSize(text.data(), &width, &height);
                sprite.GetStringSize(wide.data(), &width, &height);
                sprite.DrawString(text.data(), 240, 160, 0x33);
                sprite.DrawString(wide.data(), 240, 160, 0x22);
                sprite.DrawPage(text.data(), 0, 0, 0x11);
                for (int c = 0; c < 256; ++c)
                    sprite.FontHasCharacter(static_cast<unsigned char>(c));
                short table[Sprite::WrapTableEntries(4)];
                sprite.WrapText(text.data(), table, 40, Sprite::WrapTableEntries(4));
                sprite.DrawWrap(text.data(), table, 240, 160, 0, -1, 0x22, 0);
                sprite.WrapText(wide.data(), table, 40, Sprite::WrapTableEntries(4));
                sprite.DrawWrap(wide.data(), table, 240, 160, 1, 9, 0x11, 0);
                sprite.DrawWrappedPage(text.data(), 0, 0, 30, 0x33);
                std::bitset<256> used;
                sprite.FillUsedChars(used, text.data());
            }
        }
        sprite.FreeSprite();
    }
    g_pLib3D = nullptr;
    return 0;
}
