// The promotion module's drawing layer: the abstract batch of textured quads
// that sprites, fonts and widgets draw through (Graphics2D is the one made).
// Every 2D draw of the module goes through it; OpenGL ES calls of the module's
// 2D drawing stay behind it.
//
// The batch holds at most kMaxHeldQuads quads between flushes in arrays made
// once, for kMaxQuads quads, so that a frame allocates nothing. A quad is four
// corners in the logical 320 x 480 screen (origin top left, y down), a
// texture name, texture coordinates, a packed colour and optionally its own
// alpha and four vertex colours. Renderer thread only.
#pragma once

#include "promotion/src/drawing/TexQuadrate.h"
#include "promotion/src/drawing/VertexColorFloat.h"
#include "promotion/src/util/fixed.h"

#include <cstdint>
#include <memory>

namespace xpr
{

// One quad for paintModule: corners (x, y), (x + width, y), (x + width,
// y + height), (x, y + height) with the texture coordinates (left, top),
// (right, top), (right, bottom), (left, bottom), relative to the texture size.
struct ModuleQuad
{
    int x = 0; // logical units; corners beyond -32,768 .. 32,767 are held at those limits
    int y = 0;
    int z = 0; // not used: every quad lies at depth 0
    int width = 0;
    int height = 0;
    unsigned int texture = 0; // GL texture name (borrowed; 0 draws untextured)
    fixed left;
    fixed top;
    fixed right;
    fixed bottom;
    bool hasAlpha = false;     // the quad is drawn with alpha (else opaque)
    float alpha = 1.f;         // 0 .. 1, used with hasAlpha
    uint32_t color = 0xFFFFFF; // 0xRRGGBB
    // Four vertex colours in corner order (null: none). Copied by paintModule.
    const VertexColorFloat* vertexColors = nullptr;
};

class GraphicsXD
{
public:
    static constexpr int kMaxQuads = 4000;     // the arrays' size, quads
    static constexpr int kMaxHeldQuads = 3999; // paintModule drops quads beyond this many
    static constexpr int kVerticesPerQuad = 4;
    static constexpr int kIndicesPerQuad = 6;           // two triangles: corners 0, 1, 2 and 0, 2, 3
    static constexpr uint32_t kAlphaFlag = 0x80000000u; // per-quad flag: the quad has its own alpha

    virtual ~GraphicsXD();
    GraphicsXD(const GraphicsXD&) = delete;
    GraphicsXD& operator=(const GraphicsXD&) = delete;

    // Sets up the OpenGL state and matrices of the logical screen.
    virtual void BeginRendering() = 0;
    // Puts back what BeginRendering changed of the matrices.
    virtual void EndRendering() = 0;
    // Draws the held quads in order and empties the batch.
    virtual void Flush() = 0;
    // Appends one quad (nothing once kMaxHeldQuads are held).
    virtual void paintModule(const ModuleQuad& quad) = 0;

    // The current colour of the unbatched draws, 0xRRGGBBAA; also split into
    // m_red, m_green, m_blue and m_alpha (0 .. 1).
    void setColor(uint32_t color);
    // The four channels of 0xRRGGBBAA, 0 .. 1.
    static VertexColorFloat SplitColor(uint32_t color);

    int QuadCount() const { return m_quadCount; }

    uint32_t m_color = 0xFFFFFFFFu; // 0xRRGGBBAA
    float m_red = 1.f;
    float m_green = 1.f;
    float m_blue = 1.f;
    float m_alpha = 1.f;
    int m_quadCount = 0; // quads held, 0 .. kMaxHeldQuads

    // The quad arrays, kMaxQuads entries each (per quad, or per quad times the
    // given factor), owned; every pointer is valid while the object lives.
    std::unique_ptr<uint32_t[]> m_flags;                // kAlphaFlag or 0
    std::unique_ptr<unsigned int[]> m_textures;         // GL texture names
    std::unique_ptr<float[]> m_alphas;                  // 0 .. 1, read with kAlphaFlag
    std::unique_ptr<uint32_t[]> m_colors;               // 0xRRGGBB
    std::unique_ptr<uint8_t[]> m_hasVertexColors;       // 1: the quad's vertex colours are used
    std::unique_ptr<VertexColorFloat[]> m_vertexColors; // x 4
    std::unique_ptr<int16_t[]> m_vertices;              // x 4 corners x (x, y, z)
    std::unique_ptr<TexQuadrateFixed[]> m_texCoords;    // one record per quad
    std::unique_ptr<uint16_t[]> m_indices;              // x 6, the fixed index list

protected:
    // Makes the arrays (zero-filled, through the module's allocator) and the
    // index list; Allocated tells whether all of them could be made.
    GraphicsXD();
    bool Allocated() const;
};

} // namespace xpr
