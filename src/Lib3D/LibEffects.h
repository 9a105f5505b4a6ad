// The glow post-process of the scene on OES framebuffer objects, created on
// first use by the render core (Lib3D::PostProcess): the scene is drawn into an
// off-screen target, its bright parts are extracted, blurred twice at low
// resolution and added back over the screen. As created it is inactive: Begin
// and Render return at once and the scene draws straight to the screen. The
// module also writes TGA screenshots and loads TGA textures. Renderer thread only.
#pragma once

#include <cstdint>

struct TextureImage;

class LibEffects
{
public:
    static constexpr int kBlendAdditive = 2;
    static constexpr int kBlendMultiplicative = 4;
    static constexpr unsigned kDrawScreenQuad = 0x2; // draw flag: the screen-sized part
    static constexpr int kTexUnitsSaved = 2;
    static constexpr int kTexEnvValues = 15; // integer texture-environment values of a unit

    // One off-screen target: a colour texture and a depth renderbuffer on a
    // framebuffer object. Owns its three GL names.
    class RenderTargetGroup
    {
    public:
        struct QuadVertex
        {
            float x, y, u, v; // clip-space position, texture coordinates
        };

        // A w x h target whose colour texture has format and internal format
        // `format` (GL_RGBA), GL_NEAREST filtering and no data. The screen quad
        // covers the host surface's part of the texture (GetScreenSize now).
        // Restores the framebuffer, renderbuffer and texture bindings it found.
        // An incomplete framebuffer logs a failed check; the target is still
        // returned. Null (failed check) without the OES entry points or memory.
        // The last three arguments are not used.
        static RenderTargetGroup* create(unsigned w, unsigned h, unsigned format, unsigned, int, int);
        // Rebuilds the screen quad with u running to uMax and v to vMax: the
        // surface's part of the scene, which every target holds scaled down.
        void SetScreenPart(float uMax, float vMax);
        // Deletes the texture, the framebuffer and the renderbuffer.
        ~RenderTargetGroup();
        RenderTargetGroup(const RenderTargetGroup&) = delete;
        RenderTargetGroup& operator=(const RenderTargetGroup&) = delete;

        // Draws this target five-tap blurred (0.2 a tap, taps width texels
        // apart) into the bound target: the full quad, or the screen quad with
        // kDrawScreenQuad. Leaves blending on (GL_SRC_ALPHA, GL_ONE), unit 1
        // untextured and unit 0 selected.
        void RenderBlurred(unsigned flags, float width);
        // Draws this target as grey into the bound target: amount 1 weighs the
        // channels as luminance, 0 averages them. Leaves unit 1 untextured.
        void RenderLuminance(unsigned flags, float amount);

        unsigned texture = 0; // GL name of the colour attachment
        unsigned width = 0;   // pixels
        unsigned height = 0;
        unsigned format = 0;           // GL_RGBA
        QuadVertex fullQuad[4] = {};   // the whole texture over the whole viewport (strip)
        QuadVertex screenQuad[4] = {}; // the surface's part of the scene (SetScreenPart)
        unsigned framebuffer = 0;      // GL framebuffer name
        unsigned depthBuffer = 0;      // GL renderbuffer name, GL_DEPTH_COMPONENT24_OES

    private:
        RenderTargetGroup() = default;
    };

    // Indices of m_pTargets.
    static constexpr int kTargetScene = 0;
    static constexpr int kTargetBlurA = 1;
    static constexpr int kTargetBlurB = 2;
    static constexpr int kTargetSpare = 3;
    static constexpr int kTargetBright = 4;
    static constexpr int kTargets = 5;

    LibEffects();
    // As Shutdown (the render core shuts the object down first).
    ~LibEffects();
    LibEffects(const LibEffects&) = delete;
    LibEffects& operator=(const LibEffects&) = delete;

    // Back to the start values below, with no targets (targets an earlier Begin
    // made are deleted, in the context they were made in).
    void Init();
    // Bracket the scene's 3D drawing; both run only while m_nActive and
    // m_bEnable are set (nothing in the game sets m_nActive, so as delivered
    // both issue no GL call). Begin makes the targets on first use (the scene
    // target the next power of two at or above the surface; bright half, the
    // blurs a quarter of it) and binds the scene target; without the OES
    // extension, or with a surface GL cannot hold, it logs a failed check and
    // leaves the screen bound. Render composites the scene and its glow onto
    // the screen framebuffer, then puts back every GL state it touched, leaves
    // GL and the render core in model-view mode and makes the render core
    // forget its cached state. Render without a successful Begin does nothing.
    void Begin();
    void Render();
    // Deletes the five targets (GL names and memory). Needs the context they
    // were made in; without targets no GL call is made.
    void Shutdown();
    bool IsRunning() const { return m_nActive != 0 && m_bEnable != 0; }

    // With t: viewport (0, 0, t's size), remembered, t's framebuffer bound. With
    // null: the host surface's size remembered and made the viewport, the saved
    // framebuffer bound (its depth attachment put back unless it is 0).
    void BeginRenderTargetGroup(RenderTargetGroup* t);
    // Copies the bound framebuffer's lower-left t.width x t.height pixels into
    // t's texture (2D texturing on, t's texture bound on the active unit).
    void EndRenderTargetGroup(RenderTargetGroup* t);
    // Unit selected on both sides, 2D texturing and the unit's
    // texture-coordinate array on, name bound.
    static void enableTexture(int unit, unsigned name);
    // 2D texturing and the unit's texture-coordinate array off.
    static void disableTexture(int unit);
    // t's full quad, or its screen quad with kDrawScreenQuad, as a strip of 4.
    static void draw(RenderTargetGroup* t, unsigned flags);
    // GL_COMBINE of (texture colour, primary colour) on the active unit.
    static void setupSubtract();
    static void setupModulateByColor();
    static void setupAddColor();

    // The side of a texture that holds `pixels`: the next power of two at or
    // above it (1 for 0).
    static unsigned TextureSide(unsigned pixels);

    // Reads the current viewport and writes it as a 32-bit TGA (B G R A, bottom
    // row first, descriptor 8) through the atomic writer. A relative path is
    // taken in the save folder. 0, or 1 (logged, any old file kept) when the
    // viewport is empty or larger than TgaCodec::kMaxSide, GL cannot read it or
    // the file cannot be written whole.
    static int TakeScreenShot(const char* path);
    // Reads a 24- or 32-bit uncompressed TGA (TgaCodec::Read; a relative path
    // is taken in the asset folder) into image and makes a GL texture of it
    // (linear filtering, GL_RGB or GL_RGBA) bound on unit 0. 1 on success; 0
    // (logged) on any failure, when image keeps no pixels and no texture.
    static int LoadTGA(TextureImage* image, const char* path);
    // Texture units 0 and 1: enable state, binding and every texture-environment
    // value, read into the object and sent back (unit 0's GL_PREVIOUS sources
    // are kept as GL_PRIMARY_COLOR, the same input there). restoreTUSetup
    // leaves the active unit as it was before the restore.
    void saveTUStates();
    void restoreTUSetup();

    uint8_t m_glowColor[3] = {};      // r, g, b bytes, each / 255 in GL
    uint8_t m_thresholdColor[3] = {}; // subtracted in the bright pass
    uint8_t m_sceneColor[3] = {};     // the scene's brightness in the composite
    int m_nGlowBlendMode = kBlendAdditive;
    float m_fBlurWidth = 1.f; // texels
    uint8_t m_bDrawScene = 1;
    uint8_t m_bDrawGlow = 1;
    uint8_t m_bEnable = 1;
    int m_nViewportW = 0; // pixels, of the target last bound
    int m_nViewportH = 0;
    float m_fViewportAspect = 1.f;
    int m_nActive = 0;                            // 0: the effect does not run
    RenderTargetGroup* m_pTargets[kTargets] = {}; // owned; null until the first active Begin
    unsigned m_nSavedFramebuffer = 0;             // on-screen framebuffer found by Begin
    unsigned m_nSavedDepthBuffer = 0; // its depth renderbuffer, 0 none (always 0 for framebuffer 0)

    // One texture unit's set-up as saveTUStates reads it.
    struct TexUnitState
    {
        int enabled;
        int binding;
        int env[kTexEnvValues]; // mode, combine rgb / alpha, 3 rgb + 3 alpha sources and operands
        float scale[2];         // rgb, alpha
        float color[4];
    };
    TexUnitState m_savedTU[kTexUnitsSaved] = {};

private:
    // The targets for a surface of w x h pixels; false (failed check) when GL
    // cannot hold them. Existing targets made for another surface are replaced.
    bool MakeTargets(int w, int h);
    void DeleteTargets();

    int m_nTargetSurfaceW = 0; // surface the targets were made for, pixels
    int m_nTargetSurfaceH = 0;
    uint8_t m_bSceneBound = 0; // set by a Begin that bound the scene target, cleared by Render
};
