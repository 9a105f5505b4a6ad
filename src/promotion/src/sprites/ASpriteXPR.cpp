/*
 * Draws an atlas sprite by reducing animations to frames, frames to frame modules and those to
 * textured quads for the drawing layer. The animation operations pick a frame, PaintFrame walks
 * its parts, and PaintFModule either recurses into PaintFrame or ends in PaintModule. The opacity
 * flag, opacity and colour are members used up along the way, so callers set them just before the
 * paint they are meant for. InitSprite drops the drawing layer, so setGraphics has to follow it
 * before anything is drawn.
 */
#include "promotion/src/sprites/ASpriteXPR.h"

#include "promotion/src/drawing/GraphicsXD.h"

#include <algorithm>

namespace xpr
{
namespace
{
constexpr float kByteScale = 255.f;

uint32_t Byte(float channel)
{
    // The clamp keeps a channel within its eight bits when PaintModule packs the colour. The cast
    // truncates, so 0.5 gives 127.
    return static_cast<uint32_t>(std::clamp(channel, 0.f, 1.f) * kByteScale);
}
} // namespace

ASpriteXPR::ASpriteXPR()
{
    InitSprite();
}

ASpriteXPR::~ASpriteXPR()
{
    release();
}

void ASpriteXPR::InitSprite()
{
    release();
    m_scaleX = fixed::FromRaw(fixed::kOne);
    m_scaleY = fixed::FromRaw(fixed::kOne);
    m_graphics = nullptr;
    m_opacity = 1.f;
    m_red = m_green = m_blue = 1.f;
}

void ASpriteXPR::release()
{
    m_modules.reset();
    m_moduleCount = 0;
    m_frames.reset();
    m_frameCount = 0;
    m_frameModules.reset();
    m_frameModuleCount = 0;
    m_animations.reset();
    m_animationCount = 0;
    m_animFrames.reset();
    m_animFrameCount = 0;
    m_image.reset();
    m_texWidth = 0;
    m_texHeight = 0;
    m_format = 0;
    m_currentAnimation = -1;
    m_currentAFrame = 0;
    m_frameTimeLeft = 0;
    m_animationEnded = false;
    m_opacityFlag = false;
}

void ASpriteXPR::setColor(float red, float green, float blue)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
}

unsigned int ASpriteXPR::getTextureName() const
{
    return m_image ? m_image->m_texture : 0u;
}

void ASpriteXPR::setTextureName(unsigned int name)
{
    (void)name;
}

void ASpriteXPR::SetCurrAnimation(int animation, int frame)
{
    if (!HasAtlas() || animation < 0 || animation >= m_animationCount)
        return;
    const Animation& a = m_animations[animation];
    m_currentAnimation = animation;
    if (frame >= 0 && frame < a.count)
    {
        m_currentAFrame = a.first + frame;
        m_animationEnded = false;
    }
    else
    {
        // In an empty animation this index lies outside its range; both PaintAnimation overloads
        // test for that before they use it.
        m_currentAFrame = a.first;
        m_animationEnded = true;
    }
}

void ASpriteXPR::SetCurrAFrame(int frame)
{
    if (m_currentAnimation >= 0)
        SetCurrAnimation(m_currentAnimation, frame);
}

void ASpriteXPR::PaintModule(int module, int x, int y, int z, int width, int height, int flags)
{
    if (!HasAtlas() || !m_graphics || module < 0 || module >= m_moduleCount)
        return;
    const Module& m = m_modules[module];
    const int w = std::min(width, static_cast<int>(m.width));
    const int h = std::min(height, static_cast<int>(m.height));
    if (w <= 0 || h <= 0)
        return;
    // A flip swaps texture edges only: a module at atlas x 10 and 20 wide is sampled from 30 down
    // to 10, while the quad keeps its place and size.
    int left = m.x;
    int right = m.x + w;
    if (flags & kFlipX)
        std::swap(left, right);
    int top = m.y;
    int bottom = m.y + h;
    if (flags & kFlipY)
        std::swap(top, bottom);
    const fixed texWidth(m_texWidth);
    const fixed texHeight(m_texHeight);

    ModuleQuad quad;
    quad.x = x;
    quad.y = y;
    quad.z = z;
    quad.width = w;
    quad.height = h;
    quad.texture = getTextureName();
    quad.left = fixed(left) / texWidth;
    quad.right = fixed(right) / texWidth;
    quad.top = fixed(top) / texHeight;
    quad.bottom = fixed(bottom) / texHeight;
    quad.hasAlpha = m_opacityFlag;
    quad.alpha = m_opacity;
    quad.color = Byte(m_red) << 16 | Byte(m_green) << 8 | Byte(m_blue);
    m_graphics->paintModule(quad);
    // Colour and flag last for one quad, so after setColor only the first module drawn of a frame
    // is tinted. The early returns above leave both pending.
    m_opacityFlag = false;
    m_red = m_green = m_blue = 1.f;
}

void ASpriteXPR::PaintFModule(int frame, int i, int x, int y, int z, int flags)
{
    if (frame < 0 || frame >= m_frameCount || i < 0 || i >= m_frames[frame].count)
        return;
    const FrameModule& fm = m_frameModules[m_frames[frame].first + i];
    // With XOR two mirrorings cancel: a part stored with kFlipX in a frame painted with kFlipX
    // comes out unmirrored.
    const int passed = flags ^ (fm.flags & kPaintFlagMask);
    const int px = (flags & kFlipX) ? x - fm.x : x + fm.x;
    const int py = (flags & kFlipY) ? y - fm.y : y + fm.y;
    if (fm.flags & kNestedFrame)
    {
        PaintFrame(fm.index, px, py, z, passed, 1.f);
        return;
    }
    const Module& m = m_modules[fm.index];
    // The position follows the caller's flags alone, because a part's own flip stays within its
    // quad. With x 100, offset 10 and width 20 the part spans 110 to 130; under kFlipX px is 90
    // and it spans 70 to 90, the mirror image about 100.
    PaintModule(fm.index, (flags & kFlipX) ? px - m.width : px, (flags & kFlipY) ? py - m.height : py, z,
                m.width, m.height, passed);
}

void ASpriteXPR::PaintFrame(int frame, int x, int y, int z, int flags, float opacity)
{
    if (!HasAtlas() || frame < 0 || frame >= m_frameCount)
        return;
    const bool useOpacity = m_opacityFlag;
    const float alpha = useOpacity ? opacity : 1.f;
    for (int i = 0; i < m_frames[frame].count; ++i)
    {
        // Painting a part clears the flag, in PaintModule or at the end of a nested PaintFrame, so
        // it is set again for each part from the value saved on entry.
        m_opacityFlag = useOpacity;
        m_opacity = alpha;
        PaintFModule(frame, i, x, y, z, flags);
    }
    m_opacityFlag = false;
}

void ASpriteXPR::PaintAnimation(int x, int y, int z, int flags)
{
    if (!HasAtlas() || m_currentAnimation < 0 || m_currentAnimation >= m_animationCount)
        return;
    const Animation& a = m_animations[m_currentAnimation];
    if (m_currentAFrame < a.first || m_currentAFrame >= a.first + a.count)
        return;
    PaintFrame(m_animFrames[m_currentAFrame].frame, x, y, z, flags, 1.f);
}

void ASpriteXPR::PaintAnimation(int animation, int x, int y, int z, int flags)
{
    if (!HasAtlas() || animation < 0 || animation >= m_animationCount)
        return;
    const Animation& a = m_animations[animation];
    if (a.count == 0)
        return;
    // A frame chosen through SetCurrAnimation in this same animation passes the test, so play goes
    // on from it with the time left instead of restarting.
    if (animation != m_currentAnimation || m_currentAFrame < a.first || m_currentAFrame >= a.first + a.count)
    {
        m_currentAnimation = animation;
        m_currentAFrame = a.first;
        m_frameTimeLeft = m_animFrames[a.first].duration;
        m_animationEnded = false;
    }
    PaintFrame(m_animFrames[m_currentAFrame].frame, x, y, z, flags, 1.f);
    // A duration of 3 counts 3, 2, 1 over three calls and then moves on; 0 and 1 both show the
    // frame once.
    if (m_frameTimeLeft > 1)
    {
        --m_frameTimeLeft;
        return;
    }
    const int left = m_currentAFrame;
    if (++m_currentAFrame >= a.first + a.count)
    {
        m_currentAFrame = a.first;
        m_animationEnded = true;
    }
    // With two frames of durations 2 and 5, the first shows for two calls, the second for two,
    // then the first again for five.
    m_frameTimeLeft = m_animFrames[left].duration;
}

void ASpriteXPR::PaintAnimationFrame(int animation, int frame, int x, int y, int z, int flags)
{
    if (!HasAtlas() || animation < 0 || animation >= m_animationCount)
        return;
    const Animation& a = m_animations[animation];
    if (frame < 0 || frame >= a.count)
        return;
    const AnimFrame& af = m_animFrames[a.first + frame];
    // The offset is added as stored, whatever the flags; the frame's parts are then mirrored about
    // the shifted point.
    PaintFrame(af.frame, x + af.x, y + af.y, z, flags ^ af.flags, 1.f);
}

} // namespace xpr
