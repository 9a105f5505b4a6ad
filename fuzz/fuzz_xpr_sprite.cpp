// libFuzzer target of the promotion sprite loader: the input is read from
// memory as a ".bsprite" file (no atlas). A loaded sprite's frames are then
// walked as painting would walk them, nested frames included, to find every
// index the loader let through.
#include "promotion/src/files/XPRLZMAFile.h"
#include "promotion/src/sprites/ASpriteXPR.h"

#include <cstdint>

namespace
{
// Sums the frame's modules, following nested frames; depth guards a loader
// that would let a cycle through (it never should).
long Walk(const xpr::ASpriteXPR& sprite, int frame, int depth)
{
    if (depth > xpr::ASpriteXPR::kMaxFrameNesting)
        __builtin_trap();
    const xpr::ASpriteXPR::Frame& f = sprite.m_frames[frame];
    long sum = 0;
    for (int i = 0; i < f.count; ++i)
    {
        const xpr::ASpriteXPR::FrameModule& fm = sprite.m_frameModules[f.first + i];
        if (fm.flags & xpr::ASpriteXPR::kNestedFrame)
            sum += Walk(sprite, fm.index, depth + 1);
        else
            sum += sprite.m_modules[fm.index].width;
    }
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 22)
        return 0;
    xpr::XPRLZMAFile* file = xpr::XPRLZMAFile::OpenBuffer(data, static_cast<int>(size));
    if (!file)
        return 0;
    xpr::ASpriteXPR sprite;
    const int result = sprite.loadSprite(*file, "fuzz");
    xpr::XPRLZMAFile::Close(file);
    if (result != xpr::ASpriteXPR::kLoaded)
        return 0;
    volatile long total = 0;
    for (int f = 0; f < sprite.m_frameCount; ++f)
        total = total + Walk(sprite, f, 1);
    for (int a = 0; a < sprite.m_animFrameCount; ++a)
        total = total + sprite.m_frames[sprite.m_animFrames[a].frame].count;
    for (int a = 0; a < sprite.m_animationCount; ++a)
    {
        const xpr::ASpriteXPR::Animation& anim = sprite.m_animations[a];
        for (int i = 0; i < anim.count; ++i)
            total = total + sprite.m_animFrames[anim.first + i].duration;
    }
    return 0;
}
