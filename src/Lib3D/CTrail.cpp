#include "Lib3D/CTrail.h"

#include "Lib3D/GenericMtxStack.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "game/Game.h"

#include <GLES/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <new>

static_assert(sizeof(CTrail::Vertex) == 24, "the strip vertex is 24 bytes: position, u, v, colour");
static_assert(offsetof(CTrail::Vertex, u) == 12 && offsetof(CTrail::Vertex, color) == 20,
              "texture coordinates at byte 12, colour at byte 20");

namespace
{
constexpr int kVertexStride = sizeof(CTrail::Vertex);
constexpr int kIndicesPerQuad = 6;
constexpr int kMaxTextureId = 0xFFFF; // the library's ids are 16-bit
// A side vector shorter than this fraction of |segment| x |normal| means the
// segment runs along the normal (or has no length): it gives no direction.
constexpr float kDegenerateSine = 1e-4f;
constexpr float kMinNormalLength = 1e-6f;

// A unit vector perpendicular to n: the side of a ribbon that has no segment yet.
Vector3d AnyPerpendicular(const Vector3d& n)
{
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    const Vector3d axis = (ax <= ay && ax <= az) ? Vector3d(1.f, 0.f, 0.f)
                          : (ay <= az)           ? Vector3d(0.f, 1.f, 0.f)
                                                 : Vector3d(0.f, 0.f, 1.f);
    Vector3d s;
    s.CrossProduct(axis, n);
    const float len = s.Length();
    if (!(len > kMinNormalLength))
        return Vector3d(1.f, 0.f, 0.f); // no usable normal
    return s * (1.f / len);
}

// value x factor truncated to an int, saturated at the int range (NaN gives 0).
int ScaleLife(int value, float factor)
{
    const double scaled = static_cast<double>(value) * static_cast<double>(factor);
    if (!(scaled == scaled))
        return 0;
    if (scaled >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (scaled <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(scaled);
}

void SetVertex(CTrail::Vertex& v, const Vector3d& p, float u, float texV, GXColor c)
{
    v.pos[0] = p.x;
    v.pos[1] = p.y;
    v.pos[2] = p.z;
    v.u = u;
    v.v = texV;
    v.color = c;
}
} // namespace

CTrail::~CTrail()
{
    Release();
}

void CTrail::Release()
{
    ReleaseTextures();
    m_pPoints.reset();
    m_pVertices.reset();
    m_pIndices.reset();
    m_nMaxPoints = m_nMaxSegments = m_nMaxStripIndices = m_nMaxVertices = m_nMaxIndices = 0;
    m_nLife = kDefaultLife;
    m_fWidth = kDefaultWidth;
    Reset();
}

int CTrail::Init(int points, int preset, int texture0, int life, float width, int texture1, int minDistance)
{
    Release();
    if (points < 1 || points > kMaxPoints)
        return 0;

    const long long minSq = static_cast<long long>(minDistance) * minDistance;
    m_nMinDistanceSq = static_cast<int>(std::min<long long>(minSq, INT_MAX));
    m_nPreset = preset;
    m_nLife = life;
    m_fWidth = width;
    m_nTexture0 = texture0;
    m_nTexture1 = texture1;
    LoadTextures();

    // The u divisor is never 0: without a usable texture 0 (absent id, or a
    // record that did not load and left an empty texture) the ribbon repeats
    // once per minimum distance.
    int texWidth = 0;
    if (m_heldTexIdx[0] >= 0 && texture0 <= kMaxTextureId)
    {
        Texture** slot = g_pTexLib->GetTextureType(static_cast<unsigned short>(texture0));
        if (slot && *slot && (*slot)->GetGLName(0) != 0)
            texWidth = (*slot)->m_nWidth;
    }
    m_nUDivisor = texWidth > 0 ? texWidth : (minDistance > 0 ? minDistance : 1);

    m_pPoints.reset(new (std::nothrow) Point[points]());
    m_pVertices.reset(new (std::nothrow) Vertex[2 * points]());
    m_pIndices.reset(new (std::nothrow) uint16_t[kIndicesPerQuad * (points - 1)]());
    if (!m_pPoints || !m_pVertices || !m_pIndices)
    {
        Release();
        return 0;
    }
    m_nMaxPoints = points;
    m_nMaxSegments = points - 1;
    m_nMaxStripIndices = 2 * points - 2;
    m_nMaxVertices = 2 * points;
    m_nMaxIndices = kIndicesPerQuad * (points - 1);
    for (int j = 0; j < m_nMaxSegments; ++j)
    {
        uint16_t* q = &m_pIndices[kIndicesPerQuad * j];
        const int v = 2 * j;
        q[0] = static_cast<uint16_t>(v);
        q[1] = static_cast<uint16_t>(v + 1);
        q[2] = static_cast<uint16_t>(v + 2);
        q[3] = static_cast<uint16_t>(v + 3);
        q[4] = static_cast<uint16_t>(v + 2);
        q[5] = static_cast<uint16_t>(v + 1);
    }
    return 1;
}

void CTrail::LoadTextures()
{
    if (!g_pTexLib)
        return;
    const bool flush = g_pMainGameClass && g_pMainGameClass->m_bFlushTexturesToVRam;
    const int ids[2] = {m_nTexture0, m_nTexture1};
    for (int unit = 0; unit < 2; ++unit)
    {
        if (ids[unit] < 0)
            continue;
        const int idx = g_pTexLib->GetTexIdx(ids[unit]);
        if (idx >= 0 && g_pTexLib->LoadTextureIdx(idx, flush, kTexLoadFlags) == 0)
            m_heldTexIdx[unit] = idx;
    }
}

void CTrail::ReleaseTextures()
{
    // Only the references this trail took are given back: ids changed by
    // SetRenderParameters were never loaded here.
    for (int& idx : m_heldTexIdx)
    {
        if (idx >= 0 && g_pTexLib)
            g_pTexLib->FreeTextureIdx(idx);
        idx = -1;
    }
}

void CTrail::RefreshTextures()
{
    ReleaseTextures();
    LoadTextures();
}

void CTrail::SetRenderParameters(int life, float width, int preset, int texture0, int texture1)
{
    m_nLife = life;
    m_fWidth = width;
    m_nPreset = preset;
    m_nTexture0 = texture0;
    m_nTexture1 = texture1;
}

void CTrail::Reset()
{
    m_nPointCount = 0;
    m_nLastIndex = 0;
    m_nNextIndex = 0;
}

void CTrail::SetColor(uint32_t rgba)
{
    m_color.r = static_cast<uint8_t>(rgba);
    m_color.g = static_cast<uint8_t>(rgba >> 8);
    m_color.b = static_cast<uint8_t>(rgba >> 16);
    m_color.a = static_cast<uint8_t>(rgba >> 24);
}

uint32_t CTrail::GetColor() const
{
    return uint32_t{m_color.r} | uint32_t{m_color.g} << 8 | uint32_t{m_color.b} << 16 |
           uint32_t{m_color.a} << 24;
}

bool CTrail::Update(const Vector3d& position, const Vector3d& normal, bool force)
{
    if (!m_pPoints)
        return false;
    if (!force && m_nPointCount > 0)
    {
        const Vector3d d = position - m_lastPosition;
        if (!(static_cast<double>(d.LengthSq()) > static_cast<double>(m_nMinDistanceSq)))
            return false;
    }
    AddPoint(position, normal);
    return true;
}

void CTrail::AddPoint(const Vector3d& position, const Vector3d& normal)
{
    const int i = m_nNextIndex;
    const int previous = m_nLastIndex;
    const int countBefore = m_nPointCount;
    m_lastPosition = position;
    Point& p = m_pPoints[i];
    p.position = position;
    p.normal = normal;
    p.life = m_nLife;
    m_nPointCount = std::min(countBefore + 1, m_nMaxPoints);
    // A ribbon starts afresh when the trail held nothing (or its only slot is
    // the newest point's own).
    const bool first = countBefore == 0 || i == previous;
    BuildVertices(i, previous, first);
    // The first point of a ribbon lies at its centre line; once the second
    // gives a direction, it widens to the same side vector.
    if (!first && countBefore == 1)
    {
        const Vector3d h = m_side * (m_fWidth * 0.5f);
        const Vector3d& at = m_pPoints[previous].position;
        Vertex* pv = &m_pVertices[2 * previous];
        SetVertex(pv[0], at - h, pv[0].u, 0.f, pv[0].color);
        SetVertex(pv[1], at + h, pv[1].u, 1.f, pv[1].color);
    }
    m_nLastIndex = i;
    m_nNextIndex = (i + 1) % m_nMaxPoints;
}

void CTrail::BuildVertices(int i, int previous, bool first)
{
    const Point& p = m_pPoints[i];
    Vertex* v = &m_pVertices[2 * i];
    if (first)
    {
        SetVertex(v[0], p.position, m_fUStart, 0.f, m_color);
        SetVertex(v[1], p.position, m_fUStart, 1.f, m_color);
        m_side = AnyPerpendicular(p.normal);
        return;
    }
    const Vector3d d = p.position - m_pPoints[previous].position;
    const float len = d.Length();
    Vector3d s;
    s.CrossProduct(d, p.normal);
    const float sideLen = s.Length();
    // A segment along the normal (or of no length) keeps the side of the
    // segment before it rather than producing a zero or NaN side.
    if (sideLen > kDegenerateSine * len * p.normal.Length())
        m_side = s * (1.f / sideLen);
    const Vector3d h = m_side * (m_fWidth * 0.5f);
    const float du = len / static_cast<float>(m_nUDivisor);
    const Vertex* pv = &m_pVertices[2 * previous];
    SetVertex(v[0], p.position - h, pv[0].u + du, 0.f, m_color);
    SetVertex(v[1], p.position + h, pv[1].u + du, 1.f, m_color);
}

void CTrail::ModifyLife(float factor)
{
    int j = 0;
    while (j < m_nPointCount && m_pPoints[j].life > 0)
    {
        m_pPoints[j].life = ScaleLife(m_pPoints[j].life, factor);
        ++j;
    }
    m_nPointCount = j;
}

int CTrail::BuildStripIndices()
{
    if (!m_pIndices || m_nPointCount < 2)
        return 0;
    int oldest = m_nNextIndex - m_nPointCount;
    if (oldest < 0)
        oldest += m_nMaxPoints;
    // The newest point is left out: the strip ends at the point before it.
    const int segments = m_nPointCount - 1;
    for (int k = 0; k < segments; ++k)
    {
        const int vertex = 2 * ((oldest + k) % m_nMaxPoints);
        m_pIndices[2 * k] = static_cast<uint16_t>(vertex);
        m_pIndices[2 * k + 1] = static_cast<uint16_t>(vertex + 1);
    }
    return 2 * segments;
}

void CTrail::BindTexture(int unit, int id)
{
    // An absent or unloaded texture leaves the unit with no texture (name 0),
    // never with what an earlier drawer bound there.
    Texture** slot = (id >= 0 && id <= kMaxTextureId && g_pTexLib)
                         ? g_pTexLib->GetTextureType(static_cast<unsigned short>(id))
                         : nullptr;
    g_pLib3D->EnableTexMap(unit, slot ? *slot : nullptr, 0);
}

void CTrail::Render()
{
    Lib3D* core = g_pLib3D;
    if (!core || !m_pVertices)
        return;
    const int entries = BuildStripIndices();

    const int preset = core->m_nForcedShader >= 0 ? core->m_nForcedShader : m_nPreset;
    Shader* shader = nullptr;
    if (core->m_pShaderMgr)
    {
        core->m_pShaderMgr->SetShader(preset);
        shader = core->m_pShaderMgr->GetCurrentShader();
    }
    if (core->m_pCrtMtxStack)
        core->m_pCrtMtxStack->LoadCrtMtxInGPU();
    const int maps = shader ? shader->GetTexMapNum() : 0;
    if (maps >= 1)
        BindTexture(0, m_nTexture0);
    if (maps >= 2)
        BindTexture(1, m_nTexture1);
    core->SetCulling(-1);
    if (entries == 0)
        return;

    const Vertex* verts = m_pVertices.get();
    core->EnableClientStateNormalArray(false); // no normals: keep a stale pointer unread
    core->EnableClientStateVertexArray(true);
    glVertexPointer(3, GL_FLOAT, kVertexStride, verts->pos);
    // Both units get their coordinate array set explicitly, so an array left
    // enabled by another drawer is never read through a stale pointer.
    const int ids[2] = {m_nTexture0, m_nTexture1};
    for (int unit = 0; unit < 2; ++unit)
    {
        core->SetClientActiveTextureARB(unit);
        core->EnableClientStateTextureCoordArray(ids[unit] >= 0);
        if (ids[unit] >= 0)
            glTexCoordPointer(2, GL_FLOAT, kVertexStride, &verts->u);
    }
    core->EnableClientStateColorArray(true);
    glColorPointer(4, GL_UNSIGNED_BYTE, kVertexStride, &verts->color);

    glDrawElements(GL_TRIANGLE_STRIP, entries, GL_UNSIGNED_SHORT, m_pIndices.get());

    core->EnableClientStateVertexArray(false);
    core->EnableClientStateColorArray(false);
    core->SetClientActiveTextureARB(1);
    core->EnableClientStateTextureCoordArray(false);
    core->SetClientActiveTextureARB(0);
    core->EnableClientStateTextureCoordArray(false);
    if (core->m_pShaderMgr)
        core->m_pShaderMgr->ClearShader();
}
