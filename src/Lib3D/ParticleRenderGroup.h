// The vertex buffer shared by every emitter of one (texture, blend mode) pair:
// the particles' quads are written into it at each manager step and drawn from
// it every frame in one call. Owned by the ParticleManager.
#pragma once

#include <cstdint>
#include <memory>

// One vertex of a particle quad, 24 bytes as GL reads them.
struct ParticleVertex
{
    float pos[3];    // world space (cm)
    float uv[2];     // texture coordinates
    uint8_t rgba[4]; // colour R, G, B and alpha
};
static_assert(sizeof(ParticleVertex) == 24, "stride of the particle arrays");

class ParticleRenderGroup
{
public:
    static constexpr int kVertsPerQuad = 6;
    static constexpr int kQuadsPerEmitter = 50; // one per particle slot
    static constexpr int kVertsPerEmitter = kQuadsPerEmitter * kVertsPerQuad;
    static constexpr int kBytesPerEmitter =
        kVertsPerEmitter * static_cast<int>(sizeof(ParticleVertex)); // 7200

    ParticleRenderGroup(int textureId, int blendMode) : m_nTextureId(textureId), m_nBlendMode(blendMode) {}
    ParticleRenderGroup(const ParticleRenderGroup&) = delete;
    ParticleRenderGroup& operator=(const ParticleRenderGroup&) = delete;

    bool Matches(int textureId, int blendMode) const
    {
        return textureId == m_nTextureId && blendMode == m_nBlendMode;
    }
    void AddEmitter() { ++m_nCapacity; }
    // Allocates capacity x 7200 bytes (an earlier buffer is freed) and empties
    // the group. False (failed check logged, no buffer, nothing can be written)
    // when the memory cannot be had.
    bool Allocate();
    void Clear() { m_nVertexCount = 0; }
    // Appends the six vertices of one quad; false (nothing written) when the
    // buffer is missing or full.
    bool AppendQuad(const ParticleVertex* verts);

    int GetTextureId() const { return m_nTextureId; }
    int GetBlendMode() const { return m_nBlendMode; }
    int GetCapacity() const { return m_nCapacity; }
    int GetVertexCount() const { return m_nVertexCount; }
    int GetBufferBytes() const { return m_pVerts ? m_nCapacity * kBytesPerEmitter : 0; }
    const ParticleVertex* GetVertices() const { return m_pVerts.get(); }

private:
    int m_nTextureId;                           // parameter 15 of its emitters
    int m_nBlendMode;                           // parameter 29 of its emitters
    int m_nCapacity = 0;                        // emitters assigned
    int m_nVertexCount = 0;                     // vertices written since the last step began
    std::unique_ptr<ParticleVertex[]> m_pVerts; // capacity x 300 vertices; null before Allocate
};
