// The promotion module's drawing layer on OpenGL ES 1.x: batches quads in the
// logical portrait screen (320 x 480, origin top left, y down) and draws them
// on the landscape surface, a logical point (x, y) landing on the surface
// point (y, 320 - x) in units of 480 x 320 (so (0, 0) is the surface's
// bottom-left corner and (320, 480) its top-right one), whatever the
// surface's size in pixels (SCREEN_HEIGHT_SCALE x SCREEN_WIDTH_SCALE).
//
// Made by the controller's constructor (cXPR::m_graphics) and destroyed with
// it; it holds no GL objects. The texture names it draws are borrowed. After
// a flush, and after each unbatched draw, the texture binding of the active
// unit is what it was before, so the render core's binding cache stays true.
// Renderer thread only, with the module's OpenGL state (XPR_init) set.
#pragma once

#include "promotion/src/drawing/GraphicsXD.h"

namespace xpr
{

class Graphics2D : public GraphicsXD
{
public:
    // A drawing layer with its arrays, or null when they cannot be allocated.
    // Needs no context.
    static Graphics2D* Create();
    ~Graphics2D() override;

    // Saves the matrix mode; pushes the projection and model-view matrices and
    // sets the logical screen: viewport over the whole surface, projection
    // orthographic 480 x 320 turned by -90 degrees, model-view identity; depth
    // test off, alpha test on, vertex array on, blending on (source alpha,
    // one minus source alpha). Not nested: each call is matched by one
    // EndRendering.
    void BeginRendering() override;
    // Pops both matrices and restores the saved matrix mode.
    void EndRendering() override;
    // BeginRendering, the held quads in order (each with its texture, packed
    // colour and its own alpha when it has the alpha flag, else alpha 1;
    // colours halved while the message panel is open and drawn; its vertex
    // colours when it has them), the arrays disabled again, EndRendering, and
    // the batch empty.
    void Flush() override;
    // Appends the quad unless kMaxHeldQuads are held (then it is dropped).
    void paintModule(const ModuleQuad& quad) override;

    // Clears colour and depth to (0.8, 0.8, 0.8, 1) with every channel
    // written, then leaves alpha writes off.
    void ClearScreen();

    // Unbatched draws, in the current matrices (the logical screen between
    // BeginRendering and EndRendering), with the current colour (setColor).
    // One textured quad; alpha is a byte (255: the current colour's alpha).
    void DrawTexture(unsigned int texture, int x, int y, int width, int height,
                     const TexQuadrateFloat& coords, int alpha);
    // Untextured lines and rectangles; 2D texturing is as before afterwards.
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawRect(int x, int y, int width, int height);
    void FillRect(int x, int y, int width, int height);
    void FillRectPointToPoint(int x1, int y1, int x2, int y2);
    // A filled disc of `points` fan vertices: the centre and points - 1
    // perimeter points at angles i x 3.1416 / (points - 2) for even i from 0
    // to 2 (points - 2), drawn through the 4-point fan buffer. Colour
    // 0xRRGGBBAA (the current colour is kept). Nothing for fewer than 3 points.
    void DrawCircle(int radius, int points, int x, int y, uint32_t color);

    int m_savedMatrixMode = 0; // GL matrix mode at BeginRendering
    // Centre and up to three perimeter points (x, y) of one piece of a circle.
    float m_fan[4 * 2] = {};

private:
    Graphics2D() = default;
    // Draws count 2D float points in mode untextured with the colour.
    void DrawUntextured(unsigned int mode, const float* points, int count, float red, float green, float blue,
                        float alpha);
};

} // namespace xpr
