// The promotion module's 2D sprite: a texture atlas cut into rectangular
// modules, frames made of positioned modules (or of other frames), and
// animations of timed frames. The interface sprite "xpr_hud" and the fonts
// (ASpriteFont) are sprites. A sprite draws through the module's drawing
// layer (setGraphics, borrowed), one batched quad per module; nothing is
// drawn without an atlas or a drawing layer.
//
// Files, in the data folder: "<name>_sprite.bsprite" and the atlas
// "<name>_image.mp3" (a PNG despite its name). The sprite file, little-endian:
//   format byte;
//   u16 module count, modules: kind u16, atlas x s16, atlas y s16, width u16,
//     height u16;
//   u16 frame-module count, frame modules: module (or frame) index u16,
//     x offset s16, y offset s16, flags u16;
//   u16 frame count, frames: frame-module count u16, first frame module u16,
//     8 bytes not read;
//   u16 animation-frame count, animation frames: frame index u16, duration
//     u16 (updates), x offset s16, y offset s16, flags u16;
//   u16 animation count, animations: animation-frame count u16, first u16.
// Every index and range is checked against its count at load, and nested
// frames may neither form a cycle nor nest deeper than kMaxFrameNesting: a bad
// file is refused whole (the code of the block at fault and one log line) and
// leaves an empty sprite. So every paint below only meets valid indices; the
// paint operations still range-check the indices their callers give.
//
// Owns its arrays and its atlas image (a GL texture: released on the renderer
// thread, in the context that made it). Renderer thread only.
#pragma once

#include "promotion/src/images/UIImage.h"
#include "promotion/src/util/fixed.h"

#include <cstdint>
#include <memory>

namespace xpr
{

class GraphicsXD;
class XPRLZMAFile;

class ASpriteXPR
{
public:
    // loadSprite's results.
    static constexpr int kLoaded = 0;
    static constexpr int kModulesFailed = -1; // also a file cut before its modules
    static constexpr int kFrameModulesFailed = -2;
    static constexpr int kFramesFailed = -3; // also a nesting cycle or nesting too deep
    static constexpr int kAnimFramesFailed = -6;
    static constexpr int kAnimationsFailed = -7;
    static constexpr int kFileMissing = -13;

    // Paint flags (frame modules, animation frames and the callers' flags).
    static constexpr int kFlipX = 0x01;         // mirrored horizontally
    static constexpr int kFlipY = 0x02;         // mirrored vertically
    static constexpr int kPaintFlagMask = 0x0F; // the bits a frame module adds to its caller's
    static constexpr int kNestedFrame = 0x10;   // a frame module's index names a frame
    static constexpr int kMaxFrameNesting = 8;  // frames on the longest chain of nested frames

    struct Module
    {
        uint16_t kind = 0; // read and kept, not interpreted
        int16_t x = 0;     // top-left corner in the atlas, pixels
        int16_t y = 0;
        uint16_t width = 0;
        uint16_t height = 0;
    };
    struct FrameModule
    {
        uint16_t index = 0; // a module, or a frame with kNestedFrame
        int16_t x = 0;      // offset from the frame's position
        int16_t y = 0;
        uint16_t flags = 0;
    };
    struct Frame
    {
        uint16_t count = 0; // frame modules first .. first + count - 1
        uint16_t first = 0;
    };
    struct AnimFrame
    {
        uint16_t frame = 0;
        uint16_t duration = 0; // updates (calls of PaintAnimation)
        int16_t x = 0;         // used by PaintAnimationFrame only
        int16_t y = 0;
        uint16_t flags = 0;
    };
    struct Animation
    {
        uint16_t count = 0; // animation frames first .. first + count - 1
        uint16_t first = 0;
    };

    ASpriteXPR();
    virtual ~ASpriteXPR(); // release
    ASpriteXPR(const ASpriteXPR&) = delete;
    ASpriteXPR& operator=(const ASpriteXPR&) = delete;

    // Reads "<folder>/<name>_sprite.bsprite" (after releasing what was
    // loaded) and, when loadImages is set, decodes and uploads the atlas
    // "<folder>/<name>_image.mp3" and takes its texture size. kLoaded, also
    // when the atlas is missing or bad (logged: the sprite then draws
    // nothing); kFileMissing without the sprite file; a block's code for a
    // refused file. A failure leaves the sprite empty.
    int loadSprite(const char* name, const char* folder, bool loadImages);
    // The blocks from the open file's position (no atlas); name only labels
    // the log lines. The same results.
    int loadSprite(XPRLZMAFile& file, const char* name);
    // Frees the arrays and the atlas; the counts and the animation state
    // start again. The drawing layer, the scale and the colour stay.
    void release();
    // release, then the start values: scale 1, no drawing layer, opacity 1,
    // white, opacity flag clear.
    void InitSprite();

    void setGraphics(GraphicsXD* graphics) { m_graphics = graphics; }
    // The colour of the next module drawn (0 .. 1 each); white again after it.
    void setColor(float red, float green, float blue);
    // The next frame painted uses its opacity (PaintFrame); a module painted
    // directly uses m_opacity. Cleared once used.
    void setOpacityFlag(bool on) { m_opacityFlag = on; }

    unsigned int getTextureName() const; // the atlas's texture, 0 none
    int getTextureWidth() const { return m_texWidth; }
    int getTextureHeight() const { return m_texHeight; }
    void setTextureWidth(int width) { m_texWidth = width; }
    void setTextureHeight(int height) { m_texHeight = height; }
    // Stores nothing: the atlas owns the texture.
    void setTextureName(unsigned int name);

    // Makes the animation current: when frame is within it, its animation
    // frame first + frame, not ended; otherwise its first frame, ended. The
    // remaining duration is kept. Nothing without an atlas or for an index
    // outside the animations.
    void SetCurrAnimation(int animation, int frame);
    // SetCurrAnimation with the current animation; nothing when none is.
    void SetCurrAFrame(int frame);
    // The current animation went past its last frame since it was set or started.
    bool isAnimationEnded() const { return m_animationEnded; }

    // One module as a quad at (x, y), width and height each limited to the
    // module's size; the texture coordinates are mirrored by the flags (the
    // quad itself stays at x .. x + width, y .. y + height). Uses and then
    // clears the colour and the opacity flag. Nothing without an atlas or a
    // drawing layer, for an index outside the modules or an empty size.
    void PaintModule(int module, int x, int y, int z, int width, int height, int flags);
    // Frame module i of the frame at the frame's position (x, y) moved by the
    // frame module's offset (mirrored by the caller's flags), with the
    // caller's flags XOR the frame module's low four bits. A module mirrored
    // by the caller's flags moves left by its width (up by its height); a
    // nested frame is painted with opacity 1. Nothing for indices outside.
    void PaintFModule(int frame, int i, int x, int y, int z, int flags);
    // Every frame module of the frame in order; with the opacity flag set all
    // of them with the opacity, else opaque. Nothing without an atlas or for
    // an index outside the frames.
    void PaintFrame(int frame, int x, int y, int z, int flags, float opacity);
    // The current animation frame's frame at (x, y), without playing; nothing
    // without a current animation.
    void PaintAnimation(int x, int y, int z, int flags);
    // Plays the animation, one call per update: a new animation starts at
    // its first frame with that frame's duration; the current frame is
    // painted at (x, y); then the remaining duration counts down, and at 1
    // the next frame follows with the duration of the frame it follows
    // (after the last, the first again, and the animation is ended). Nothing
    // without an atlas or for an index outside the animations.
    void PaintAnimation(int animation, int x, int y, int z, int flags);
    // Animation frame first + frame of the animation, for frame within its
    // frame count, without playing: its frame at (x + its x offset, y + its y
    // offset) with the caller's flags XOR its flags, opaque. Nothing without
    // an atlas, or for an animation or frame outside.
    void PaintAnimationFrame(int animation, int frame, int x, int y, int z, int flags);

    fixed m_scaleX; // 1, never changed here; font metrics are multiplied by them
    fixed m_scaleY;
    uint8_t m_format = 0;                // the file's format byte, not interpreted
    std::unique_ptr<Module[]> m_modules; // m_moduleCount, null for 0
    int m_moduleCount = 0;               // 0 .. 65,535
    std::unique_ptr<Frame[]> m_frames;   // m_frameCount
    int m_frameCount = 0;
    std::unique_ptr<FrameModule[]> m_frameModules; // m_frameModuleCount
    int m_frameModuleCount = 0;
    std::unique_ptr<Animation[]> m_animations; // m_animationCount
    int m_animationCount = 0;
    std::unique_ptr<AnimFrame[]> m_animFrames; // m_animFrameCount
    int m_animFrameCount = 0;
    int m_texWidth = 0; // the atlas's texture size (powers of two), pixels
    int m_texHeight = 0;
    int m_currentAnimation = -1; // -1: none yet
    int m_currentAFrame = 0;     // index into m_animFrames
    int m_frameTimeLeft = 0;     // updates the current frame still shows
    bool m_animationEnded = false;
    GraphicsXD* m_graphics = nullptr; // borrowed; null draws nothing
    UIImagePtr m_image;               // the atlas, owned; null: not loaded
    float m_opacity = 1.f;            // 0 .. 1
    float m_red = 1.f;                // colour of the next module, 0 .. 1
    float m_green = 1.f;
    float m_blue = 1.f;
    bool m_opacityFlag = false;

private:
    int ReadBlocks(XPRLZMAFile& file, const char* name);
    int CheckIndices(const char* name) const;
    int CheckNesting(const char* name) const;
    bool HasAtlas() const { return m_image != nullptr; }
};

} // namespace xpr
