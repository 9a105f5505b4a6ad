/*
 * Owns the storage behind the quad batch and the current colour. The constructor makes the arrays
 * and fills the index list, which this code does not change afterwards; a derived class must check
 * Allocated before it uses them.
 */
#include "promotion/src/drawing/GraphicsXD.h"

#include "promotion/src/util/XPRMemory.h"

namespace xpr
{
namespace
{
constexpr float kByteScale = 255.f;
constexpr int kCoordsPerVertex = 3;

template <typename T> std::unique_ptr<T[]> MakeArray(int count)
{
    return std::unique_ptr<T[]>(new (NEW_XPR) T[static_cast<size_t>(count)]);
}
} // namespace

static_assert(GraphicsXD::kMaxQuads * GraphicsXD::kVerticesPerQuad <= 65536,
              "every corner of the batch is reachable with a 16-bit index");

GraphicsXD::GraphicsXD()
    : m_flags(MakeArray<uint32_t>(kMaxQuads)), m_textures(MakeArray<unsigned int>(kMaxQuads)),
      m_alphas(MakeArray<float>(kMaxQuads)), m_colors(MakeArray<uint32_t>(kMaxQuads)),
      m_hasVertexColors(MakeArray<uint8_t>(kMaxQuads)),
      m_vertexColors(MakeArray<VertexColorFloat>(kMaxQuads * kVerticesPerQuad)),
      m_vertices(MakeArray<int16_t>(kMaxQuads * kVerticesPerQuad * kCoordsPerVertex)),
      m_texCoords(MakeArray<TexQuadrateFixed>(kMaxQuads)),
      m_indices(MakeArray<uint16_t>(kMaxQuads * kIndicesPerQuad))
{
    // The index array can be missing while others exist; Allocated reports that later.
    if (!m_indices)
        return;
    static constexpr uint16_t kCorners[kIndicesPerQuad] = {0, 1, 2, 0, 2, 3};
    // Each quad repeats the corner pattern shifted by its first vertex: quad 1 gets 4, 5, 6, 4, 6,
    // 7. The last vertex is 15,999, well within 16 bits.
    for (int q = 0; q < kMaxQuads; ++q)
        for (int i = 0; i < kIndicesPerQuad; ++i)
            m_indices[q * kIndicesPerQuad + i] = static_cast<uint16_t>(q * kVerticesPerQuad + kCorners[i]);
}

GraphicsXD::~GraphicsXD() = default;

bool GraphicsXD::Allocated() const
{
    return m_flags && m_textures && m_alphas && m_colors && m_hasVertexColors && m_vertexColors &&
           m_vertices && m_texCoords && m_indices;
}

// 0xFF800040 splits into red 1, green about 0.5, blue 0 and alpha about 0.25.
VertexColorFloat GraphicsXD::SplitColor(uint32_t color)
{
    auto channel = [color](int shift) { return static_cast<float>((color >> shift) & 0xFFu) / kByteScale; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

// Change the colour through here: the draws read the split channels, so writing m_color alone
// would have no effect on them.
void GraphicsXD::setColor(uint32_t color)
{
    m_color = color;
    const VertexColorFloat c = SplitColor(color);
    m_red = c.red;
    m_green = c.green;
    m_blue = c.blue;
    m_alpha = c.alpha;
}

} // namespace xpr
