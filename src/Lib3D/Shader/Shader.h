// One render-state preset ("shader"): culling, depth test, alpha test,
// blending, constant colour, lighting with a material and its texture stages,
// applied together through the render core.
#pragma once

#include "Lib3D/GXTypes.h"
#include "Lib3D/Shader/Material.h"
#include "Lib3D/Shader/TexEnvCombine.h"

#include <cstdint>
#include <memory>

class BaseFile;
struct Matrix;

class Shader
{
public:
    Shader() = default;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Reads one preset record of the preset file. False on a short read or a
    // stage count above presetfile::kMaxStages; the preset is then unusable.
    bool Load(BaseFile& file, int index);
    // Applies the preset: depth, blending and alpha test through the render
    // core's cached setters, colour, culling, lighting and material, then each
    // stage on the unit of its position. Direct GL calls keep the core's caches
    // true (or make it forget them). Needs g_pLib3D and a current context.
    void Set();

    int GetTexMapNum() const { return m_nStages; }
    // The stage's texture map when stage < stage count and that map < available,
    // otherwise available - 1.
    int GetTexMap(int stage, int available) const;
    // The stage's texture-coordinate set when stage < stage count and the set <
    // available, otherwise -1.
    int GetTexCoord(int stage, int available) const;
    // All four material colours to (r, g, b, a); nothing without a material.
    void SetMaterialColor(float r, float g, float b, float a);
    void SetPaletteMtx(int, Matrix*) {}

    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    Material* GetMaterial() const { return m_pMaterial.get(); }
    // Null for a stage outside 0..stage count - 1.
    const TexEnvCombine* GetStage(int stage) const;
    bool HasVertexColor() const { return m_bVertexColor != 0; }
    bool HasColor() const { return m_bHasColor != 0; }
    int GetBlendMode() const { return m_nBlendMode; } // GX mode: 0 none, 1 blend
    // Blending on (GX mode GX_BM_BLEND): meshes draw the groups of such a
    // preset after the opaque ones.
    bool HasBlending() const { return m_nBlendMode == GX_BM_BLEND; }
    // The constant colour r, g, b, a in 0..1; writable (the scene writes the
    // reflection alpha into a preset's constant alpha).
    float* GetColor() { return m_color; }

    // Colour given to presets with neither vertex colour nor a constant colour,
    // read when such a preset is applied; 1 each at start.
    static float staticForcedR;
    static float staticForcedG;
    static float staticForcedB;
    static float staticForcedA;

private:
    int m_nIndex = 0;           // its own index in the table, written when applied
    int16_t m_nCulling = 0;     // for Lib3D::SetCulling: 1 front, 2 back, 3 both, other off
    uint8_t m_bVertexColor = 0; // non-zero: the mesh supplies per-vertex colours
    uint8_t m_bHasColor = 0;    // non-zero: m_color is the constant colour
    float m_color[4] = {};      // r, g, b, a in 0..1
    int m_nDepthTest = 0;       // GL enable flag
    int m_nDepthFunc = 0;       // GL function
    int m_nDepthWrite = 0;      // GL mask
    int m_nAlphaFunc = 0;       // GL function; GL_ALWAYS disables the test
    int m_nAlphaRef = 0;        // 0..255, low byte used
    int m_nBlendMode = 0;       // GX mode: 0 none, 1 blend, others reach GL as nothing
    int m_nBlendSrc = 0;        // GL factors
    int m_nBlendDst = 0;
    int m_nLighting = 0;                        // non-zero: lighting on with the material
    std::unique_ptr<Material> m_pMaterial;      // owned; null = none
    uint8_t m_nStages = 0;                      // 0..presetfile::kMaxStages
    std::unique_ptr<TexEnvCombine[]> m_pStages; // owned, m_nStages entries
};
