// A copy of the screen in a texture, drawn back in 2D as it was, added over the
// screen or softened. Needs the render core (g_pLib3D) and a current context.
#pragma once

class ScreenSnapshot
{
public:
    static constexpr int kDefaultPreset = 12;         // Render, RenderBlurred
    static constexpr int kDefaultAdditivePreset = 10; // RenderAdditive
    static constexpr int kBlurAlpha = 100;            // the eight offset copies of RenderBlurred

    ScreenSnapshot() = default;
    virtual ~ScreenSnapshot(); // Free
    ScreenSnapshot(const ScreenSnapshot&) = delete;
    ScreenSnapshot& operator=(const ScreenSnapshot&) = delete;

    // Makes the texture: RGBA, each side the next power of two at or above the
    // screen's (OS_SCREEN_W x OS_SCREEN_H now), linear filtering, no mipmaps,
    // left bound on unit 0. A second Init logs a failed check and keeps the first.
    void Init();
    // Copies the lower-left OS_SCREEN_W x OS_SCREEN_H pixels of the bound
    // framebuffer (at most the texture's size) into the texture. A failed check
    // before Init.
    void Capture();
    // Binds the texture on unit 0.
    void SetAsActiveTex();
    // Draw the captured screen over the rectangle (screen pixels from the
    // top-left corner) in 2D, after the pending 2D batch, with the forced preset
    // or the default one: white and opaque; additive; or nine copies, the
    // centre opaque first, then one pixel towards each neighbour with alpha
    // kBlurAlpha. A failed check before Init.
    void Render(int x, int y, int w, int h);
    void RenderAdditive(int x, int y, int w, int h);
    void RenderBlurred(int x, int y, int w, int h);
    // Deletes the texture; Init may run again afterwards.
    void Free();

    unsigned GetTexture() const { return m_nTexture; }
    int GetTextureWidth() const { return m_nTexW; }
    int GetTextureHeight() const { return m_nTexH; }

private:
    struct Copy
    {
        int dx, dy; // pixels
        unsigned char alpha;
    };
    void DrawCopies(int x, int y, int w, int h, const Copy* copies, int count, int preset);

    unsigned m_nTexture = 0; // GL name, owned; 0 before Init
    int m_nTexW = 0;         // texture size in pixels
    int m_nTexH = 0;
    int m_nCapturedW = 0; // pixels the last Capture copied (0 none yet: drawn as the whole screen)
    int m_nCapturedH = 0;
};
