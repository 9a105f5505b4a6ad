// The render core's vertex-format registry, 2D quad batch and billboard batch.
#include "Lib3D/Lib3D.h"

#include "Lib3D/CCamera.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "game/Game.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstring>

namespace
{

constexpr int k2DFloatsPerVertex = 2;
constexpr int kBBFloatsPerVertex = 3;
constexpr int kTexCoordFloats = 2;
constexpr int kColorBytes = 4;
constexpr int kTexIdMask = 0xFFFF;             // texture ids are 16-bit (key bits 8..23)
constexpr int kFrameMask = 0xFF;               // frame in the key's low byte
constexpr int kLineWidth = 3;                  // pixels of a 2D line's band
// The test in drawBillboard is strict, so a distance of exactly this value also draws nothing; the
// check comes before the division by the distance.
constexpr float kMinBillboardDistance = 1e-6f; // cm; nearer, the quad has no facing

// The six vertices of a quad from its four corners: P0, P1, P2, P3, P0, P2.
void ExpandCorners(const float* corners, float* out)
{
    // Gives the triangles P0 P1 P2 and P3 P0 P2. They share the diagonal P0-P2 and turn the same
    // way round, so face culling treats both halves alike. Positions and texture coordinates both
    // go through this order, which keeps each (s, t) pair on its own corner.
    static constexpr int kOrder[Lib3D::kVertsPerQuad] = {0, 1, 2, 3, 0, 2};
    for (int v = 0; v < Lib3D::kVertsPerQuad; ++v)
    {
        out[2 * v] = corners[2 * kOrder[v]];
        out[2 * v + 1] = corners[2 * kOrder[v] + 1];
    }
}

// Bits 16..23 of flags count transparency, not opacity: flags 0 gives alpha 255, and flags
// 0x400000 gives 255 - 64 = 191. The top byte of rgb is ignored.
void ModuleColor(int flags, int rgb, uint8_t* rgba)
{
    rgba[0] = static_cast<uint8_t>(rgb >> 16);
    rgba[1] = static_cast<uint8_t>(rgb >> 8);
    rgba[2] = static_cast<uint8_t>(rgb);
    rgba[3] = static_cast<uint8_t>(255 - ((flags >> 16) & 0xFF));
}

// Counts the attributes of a list before its terminator; -1 when there is none
// within a registry slot.
int ListLength(const GXVtxAttrFmtList* list)
{
    // The last index tried is 28, so a list of 28 attributes plus its terminator just passes. A
    // shorter list must carry its terminator, or the loop reads beyond it.
    for (int i = 0; i < Lib3D::kVtxFmtEntries; ++i)
        if (list[i].attr == GX_VA_NULL)
            return i;
    return -1;
}

} // namespace

// --- vertex formats ---

bool Lib3D::IsVtxSubFormat(const GXVtxAttrFmtList* a, const GXVtxAttrFmtList* b)
{
    if (!a || !b)
        return false;
    // The order of the attributes does not matter, since each entry of a is searched for in the
    // whole of b. An a holding only the terminator skips the loop and counts as a sub-format of
    // every non-null list.
    for (int i = 0; i < kVtxFmtEntries && a[i].attr != GX_VA_NULL; ++i)
    {
        bool found = false;
        for (int j = 0; j < kVtxFmtEntries && b[j].attr != GX_VA_NULL; ++j)
        {
            // Only the low byte of frac is compared, the same byte GetVtxAttrFmt hands out.
            if (b[j].attr == a[i].attr && b[j].cnt == a[i].cnt && b[j].type == a[i].type &&
                (b[j].frac & 0xFF) == (a[i].frac & 0xFF))
            {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

// The returned id may stand for a format with more attributes than the list asked for, because a
// registered superset is reused. The reverse does not hold: a list that extends a registered
// format takes a new slot. Registering the same list twice gives the same id.
int Lib3D::RegisterVtxFmt(GXVtxAttrFmtList* list)
{
    const int len = list ? ListLength(list) : -1;
    if (len < 0)
    {
        LogFailedCheck(); // no terminator within the 28 attributes a slot holds
        return 0;
    }
    for (int id = 1; id < m_nVtxFmts; ++id)
        if (IsVtxSubFormat(list, m_vtxFmts[id]))
            return id;
    // The count starts at 1 for the reserved slot 0, so ids 1..7 can be handed out and 0 is free
    // to mean failure.
    if (m_nVtxFmts >= kVtxFmtSlots)
    {
        LogFailedCheck();
        return 0;
    }
    const int id = m_nVtxFmts++;
    // len + 1 copies the terminator as well, at most 29 entries, which exactly fills a slot. The
    // search loops stop at that terminator.
    std::memcpy(m_vtxFmts[id], list, sizeof(GXVtxAttrFmtList) * static_cast<size_t>(len + 1));
    return id;
}

void Lib3D::GetVtxAttrFmt(GXVtxFmt id, _GXAttr attr, _GXCompCnt* cnt, _GXCompType* type, unsigned char* frac)
{
    if (id < 1 || id >= m_nVtxFmts)
    {
        LogFailedCheck();
        return;
    }
    // The first entry with the attribute decides; a later duplicate in the same format is never
    // reached.
    for (const GXVtxAttrFmtList& e : m_vtxFmts[id])
    {
        if (e.attr == GX_VA_NULL)
            return;
        if (e.attr != attr)
            continue;
        if (cnt)
            *cnt = e.cnt;
        if (type)
            *type = e.type;
        if (frac)
            *frac = static_cast<unsigned char>(e.frac & 0xFF);
        return;
    }
}

void Lib3D::Register2DVtxFmt()
{
    GXVtxAttrFmtList list[11];
    list[0] = {GX_VA_POS, GX_POS_XY, GX_S16, 0};
    list[1] = {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0};
    for (int t = 0; t < 8; ++t)
        list[2 + t] = {static_cast<_GXAttr>(GX_VA_TEX0 + t), GX_TEX_ST, GX_F32, 0};
    // Only attr matters in the terminator; the readers here stop on it before looking at the other
    // three values.
    list[10] = {GX_VA_NULL, GX_POS_XY, GX_U8, 0};
    m_n2DVtxFmt = RegisterVtxFmt(list);
}

void Lib3D::RegisterBillboardFmt()
{
    GXVtxAttrFmtList list[11];
    // The position entry differs from the 2D format's in count and type, so IsVtxSubFormat fails
    // between the two and each gets its own id.
    list[0] = {GX_VA_POS, GX_POS_XYZ, GX_F32, 0};
    list[1] = {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0};
    for (int t = 0; t < 8; ++t)
        list[2 + t] = {static_cast<_GXAttr>(GX_VA_TEX0 + t), GX_TEX_ST, GX_F32, 0};
    list[10] = {GX_VA_NULL, GX_POS_XY, GX_U8, 0};
    m_nBillboardVtxFmt = RegisterVtxFmt(list);
}

// --- 2D batch ---

void Lib3D::Set2DTexture(int texId, int frame)
{
    // Id 0x12 with frame 3 gives 0x1203. The untextured pair 0xFFFFFF and 255 gives 0xFFFFFFFF,
    // which as an int is -1, the value of k2DKeyUntextured. Frames keep only their low byte, so
    // 256 becomes 0.
    const int key =
        static_cast<int>((static_cast<uint32_t>(texId) << 8) | (static_cast<uint32_t>(frame) & kFrameMask));
    if (key == m_n2DTexKey)
        return;
    // Must run before the key changes: Flush2D looks the texture up from m_n2DTexKey, and the
    // pending quads belong to the old one.
    Flush2D(-1);
    m_n2DTexKey = key;
}

// pos and uv hold six expanded vertices, not four corners, and everything is copied, so callers
// can pass local arrays. A null uv stores zeros. The texture key is not touched here; the caller
// has chosen it beforehand.
void Lib3D::Add2DQuad(const float* pos, const float* uv, const uint8_t* rgba)
{
    if (!m_p2DPos || !m_p2DColors || !m_p2DTexCoords)
    {
        LogFailedCheck(); // drawing before Init3D
        return;
    }
    if (m_n2DQuads >= kMax2DQuads)
        Flush2D(-1); // never write past the arrays
    // Index of the quad's first vertex: the third quad (m_n2DQuads 2) starts at vertex 12, so at
    // float 24 of the positions and byte 48 of the colours.
    const int base = m_n2DQuads * kVertsPerQuad;
    std::memcpy(m_p2DPos + base * k2DFloatsPerVertex, pos,
                sizeof(float) * kVertsPerQuad * k2DFloatsPerVertex);
    if (uv)
        std::memcpy(m_p2DTexCoords + base * kTexCoordFloats, uv,
                    sizeof(float) * kVertsPerQuad * kTexCoordFloats);
    else
        std::memset(m_p2DTexCoords + base * kTexCoordFloats, 0,
                    sizeof(float) * kVertsPerQuad * kTexCoordFloats);
    for (int v = 0; v < kVertsPerQuad; ++v)
        std::memcpy(m_p2DColors + (base + v) * kColorBytes, rgba, kColorBytes);
    // A batch that has just become full is drawn at once. Flush2D sets the count to 0 and leaves
    // the key alone, so the next quad carries on in slot 0 with the same texture.
    if (++m_n2DQuads >= kMax2DQuads)
        Flush2D(-1);
}

void Lib3D::Add2DTriangles(const float* pos)
{
    // Reorders 0xAARRGGBB into the byte order r, g, b, a that glColorPointer reads: 0x80FF0000
    // becomes 255, 0, 0, 128.
    const uint8_t rgba[4] = {static_cast<uint8_t>(m_n2DColor >> 16), static_cast<uint8_t>(m_n2DColor >> 8),
                             static_cast<uint8_t>(m_n2DColor), static_cast<uint8_t>(m_n2DColor >> 24)};
    Add2DQuad(pos, nullptr, rgba);
}

void Lib3D::fillRect(int x, int y, int w, int h)
{
    // The untextured key stays selected afterwards, so a later paint2DModule needs its own
    // Set2DTexture call first. The other untextured drawers leave the key the same way.
    Set2DTexture(k2DUntexturedId, k2DUntexturedFrame);
    const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
    const float x1 = static_cast<float>(x + w), y1 = static_cast<float>(y + h);
    const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    float pos[12];
    ExpandCorners(corners, pos);
    Add2DTriangles(pos);
}

// Selects no texture itself: the quad joins the batch under the key in force. If that key is the
// untextured one, the flush ignores uv and draws plain vertex colours.
void Lib3D::paint2DModule(int x, int y, int w, int h, int flags, float* uv, int rgb)
{
    if (!uv)
    {
        LogFailedCheck();
        return;
    }
    const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
    const float x1 = static_cast<float>(x + w), y1 = static_cast<float>(y + h);
    const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    float pos[12], tex[12];
    ExpandCorners(corners, pos);
    ExpandCorners(uv, tex);
    uint8_t rgba[4];
    ModuleColor(flags, rgb, rgba);
    Add2DQuad(pos, tex, rgba);
}

void Lib3D::paint2DModuleCoords(float* corners, int flags, float* uv)
{
    if (!corners || !uv)
    {
        LogFailedCheck();
        return;
    }
    float pos[12], tex[12];
    ExpandCorners(corners, pos);
    ExpandCorners(uv, tex);
    uint8_t rgba[4];
    ModuleColor(flags, 0xFFFFFF, rgba);
    Add2DQuad(pos, tex, rgba);
}

void Lib3D::draw2DLine(int x1, int y1, int x2, int y2)
{
    Set2DTexture(k2DUntexturedId, k2DUntexturedFrame);
    const float ax = static_cast<float>(x1), ay = static_cast<float>(y1);
    const float bx = static_cast<float>(x2), by = static_cast<float>(y2);
    const float d = static_cast<float>(kLineWidth);
    // Two triangles share the edge from a to b: one has its third corner at b shifted by (-3, -3),
    // the other at a shifted by (3, 3). A line from (0, 0) to (10, 0) gets the third corners (7,
    // -3) and (3, 3).
    const float pos[12] = {bx, by, ax, ay, bx - d, by - d, ax + d, ay + d, ax, ay, bx, by};
    Add2DTriangles(pos);
}

// Each side is a separate line and fills one quad slot, so a rectangle uses four of the 128.
void Lib3D::draw2DRect(int x, int y, int w, int h)
{
    draw2DLine(x, y, x + w, y);
    draw2DLine(x + w, y + h, x + w, y);
    draw2DLine(x, y + h, x, y);
    draw2DLine(x, y + h, x + w, y + h);
}

// The corners must run round the outline, in either direction, because the quad is split along the
// diagonal from corner 0 to corner 2.
void Lib3D::fill2DQuad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3)
{
    Set2DTexture(k2DUntexturedId, k2DUntexturedFrame);
    const float corners[8] = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                              static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
                              static_cast<float>(x3), static_cast<float>(y3)};
    float pos[12];
    ExpandCorners(corners, pos);
    Add2DTriangles(pos);
}

void Lib3D::fillArc(int cx, int cy, int rx, int ry, float a0, float a1, int n)
{
    // Two steps share one slot, so 5 becomes 4, while 1 becomes 0 and draws nothing.
    n &= ~1;
    if (n <= 0)
        return;
    Set2DTexture(k2DUntexturedId, k2DUntexturedFrame);
    const float fx = static_cast<float>(cx), fy = static_cast<float>(cy);
    const float frx = static_cast<float>(rx), fry = static_cast<float>(ry);
    // Divides by the rounded n, so the arc still ends at a1. From 0 to pi with n = 4, the step is
    // pi / 4 and two slots are filled.
    const float step = (a1 - a0) / static_cast<float>(n);
    // Two steps fill one quad slot; Add2DQuad flushes a full batch, so an arc
    // longer than the slots left goes on in the next batch.
    for (int i = 0; i < n; i += 2)
    {
        const float a = a0 + step * static_cast<float>(i);
        // Screen y grows downwards, so subtracting the sine makes growing angles turn
        // counter-clockwise.
        const float p[3][2] = {{fx + frx * std::cos(a), fy - fry * std::sin(a)},
                               {fx + frx * std::cos(a + step), fy - fry * std::sin(a + step)},
                               {fx + frx * std::cos(a + 2.f * step), fy - fry * std::sin(a + 2.f * step)}};
        // Two fan triangles that share the edge from the centre to the middle rim point.
        const float pos[12] = {p[0][0], p[0][1], fx, fy, p[1][0], p[1][1],
                               p[1][0], p[1][1], fx, fy, p[2][0], p[2][1]};
        Add2DTriangles(pos);
    }
}

void Lib3D::Flush2D(int preset)
{
    if (m_n2DQuads > 0 && m_p2DPos)
    {
        Begin2DRendering();
        ForceClientArray(0, true);
        // GL reads client memory through these pointers when glDrawArrays runs, so the array
        // buffer binding must be 0 here. Once that call returns, the arrays can be refilled.
        glVertexPointer(2, GL_FLOAT, 0, m_p2DPos);
        ForceClientArray(1, true);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_p2DColors);

        Texture* tex = nullptr;
        if (m_n2DTexKey != k2DKeyUntextured)
        {
            const unsigned short id = static_cast<unsigned short>((m_n2DTexKey >> 8) & kTexIdMask);
            Texture** slot = m_pfnFind2DTexture ? m_pfnFind2DTexture(id)
                                                : (g_pTexLib ? g_pTexLib->GetTextureType(id) : nullptr);
            // An id that resolves to no texture is not an error: the quads are drawn untextured,
            // in their vertex colours.
            tex = slot ? *slot : nullptr;
        }
        int chosen;
        if (tex)
        {
            EnableTexMap(0, tex, m_n2DTexKey & kFrameMask);
            SetClientActiveTextureARB(0);
            ForceClientArray(3, true);
            glTexCoordPointer(2, GL_FLOAT, 0, m_p2DTexCoords);
            chosen = preset == -1 ? kPreset2DTextured : preset;
        }
        else
        {
            DisableUnusedTexMap(0);
            ForceClientArray(3, false);
            chosen = preset == -1 ? kPreset2DUntextured : preset;
        }
        // Overrides even a preset passed in by the caller, not just the defaults.
        if (m_nForcedShader >= 0)
            chosen = m_nForcedShader;
        if (m_pShaderMgr)
            m_pShaderMgr->SetShader(chosen);
        // Begin2DRendering ends in matrix mode 0, so this is position stack 0 with the screen view
        // on top. With m_bLock2D set it is whichever stack the caller selected last.
        if (m_pCrtMtxStack)
            m_pCrtMtxStack->LoadCrtMtxInGPU();

        glDrawArrays(GL_TRIANGLES, 0, kVertsPerQuad * m_n2DQuads);
        ++m_nBatchDraws;

        ForceClientArray(3, false);
        ForceClientArray(1, false);
        ForceClientArray(0, false);
        if (m_pShaderMgr)
            m_pShaderMgr->ClearShader();
        End2DRendering();
    }
    // Sits outside the block, so quads are dropped rather than kept when there is no position
    // array to draw from.
    m_n2DQuads = 0;
    SetCulling(-1);
}

void Lib3D::Begin2DRendering()
{
    // m_bLock2D must hold the same value here and in the matching End2DRendering; a change in
    // between leaves a push without its pop, or a pop without its push.
    if (m_bLock2D)
        return;
    SetDepthTest(0, GL_ALWAYS, 0);
    SetMatrixMode(1);
    Matrix ortho;
    // The extents are the screen size in pixels, so batch positions need no conversion.
    ortho.SetOrtho(0.f, static_cast<float>(OS_SCREEN_H), 0.f, static_cast<float>(OS_SCREEN_W), 0.f, 1.f);
    m_projStack.PushMatrix(&ortho, ProjMtxStack::kOrthographic);
    SetMatrixMode(0);
    Matrix view;
    view.LoadIdentity();
    if (g_pMainGameClass)
        g_pMainGameClass->ApplyOrientationRot(view, true);
    // Pushed on top of the scene's matrix, which becomes current again when End2DRendering pops.
    m_posStacks[0].PushMatrix(&view, 0);
}

void Lib3D::End2DRendering()
{
    if (m_bLock2D)
        return;
    SetMatrixMode(1);
    m_projStack.PopMatrix();
    SetMatrixMode(0);
    m_posStacks[0].PopMatrix();
    // Sets a fixed state rather than the one found by Begin2DRendering; a caller that needs other
    // depth settings must set them again after a flush.
    SetDepthTest(1, GL_LEQUAL, 1);
}

// --- billboards ---

void Lib3D::drawBillboard(GXColor c, Vector3d& centre, float w, float h, bool scaleWithDistance, float s0,
                          float t0, float s1, float t1, float)
{
    // Unlike the 2D batch, a full billboard batch does not flush itself, so the caller has to call
    // flushBillboard before adding a 21st.
    if (m_nBillboards >= kMaxBillboards)
    {
        LogFailedCheck();
        return;
    }
    if (!m_pCamera)
    {
        LogFailedCheck();
        return;
    }
    const Vector3d eye = m_pCamera->GetPos();
    const Vector3d toEye = eye - centre;
    const float dist = toEye.Length();
    // Written as a negated comparison so that a NaN distance is rejected too.
    if (!(dist > kMinBillboardDistance))
        return; // the camera sits on the centre: no direction to face
    const Vector3d n = toEye * (1.f / dist);
    // Growing with the distance cancels the perspective shrinking: w = 0.1 at 500 cm gives a quad
    // 50 cm wide.
    if (scaleWithDistance)
    {
        w *= dist;
        h *= dist;
    }
    // Neither axis is normalised: both shrink as the view becomes vertical.
    const Vector3d right(-n.y, n.x, 0.f);
    // This is the cross product of n and right, with z as the vertical axis. Both axes have length
    // sqrt(n.x² + n.y²): for n = (0.8, 0, 0.6) they are (0, 0.8, 0) and (-0.48, 0, 0.64), so the
    // quad is drawn at 0.8 of its size. Seen from straight above it has no area.
    const Vector3d up(-n.x * n.z, -n.y * n.z, n.x * n.x + n.y * n.y);
    const float hw = w * 0.5f, hh = h * 0.5f;
    const Vector3d corners[4] = {centre - right * hw + up * hh, centre + right * hw + up * hh,
                                 centre + right * hw - up * hh, centre - right * hw - up * hh};
    const float uv[4][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
    static constexpr int kOrder[kVertsPerQuad] = {0, 1, 2, 3, 0, 2};
    // Only geometry and colour are stored per billboard. Texture and preset are those in force at
    // the flush, so everything pending shares them.
    const int base = m_nBillboards * kVertsPerQuad;
    for (int v = 0; v < kVertsPerQuad; ++v)
    {
        const int k = kOrder[v];
        float* p = &m_bbPos[(base + v) * kBBFloatsPerVertex];
        p[0] = corners[k].x;
        p[1] = corners[k].y;
        p[2] = corners[k].z;
        float* t = &m_bbTexCoords[(base + v) * kTexCoordFloats];
        t[0] = uv[k][0];
        t[1] = uv[k][1];
        uint8_t* col = &m_bbColors[(base + v) * kColorBytes];
        col[0] = c.r;
        col[1] = c.g;
        col[2] = c.b;
        col[3] = c.a;
    }
    ++m_nBillboards;
}

// The stored corners are in the space of the camera position, so the current modelview must be the
// view matrix. No matrix is pushed and no preset is chosen here, unlike in Flush2D.
void Lib3D::flushBillboard()
{
    if (m_nBillboards <= 0)
        return;
    // Selects client unit 0 without consulting the cached unit, and updates the cache to match.
    // The texture-coordinate array calls below act on the selected client unit.
    m_nClientActiveTexture = 0;
    ++m_nGLCalls;
    glClientActiveTexture(GL_TEXTURE0);
    ForceClientArray(3, true);
    glTexCoordPointer(2, GL_FLOAT, 0, m_bbTexCoords);
    ForceClientArray(0, true);
    glVertexPointer(3, GL_FLOAT, 0, m_bbPos);
    ForceClientArray(1, true);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_bbColors);
    glDrawArrays(GL_TRIANGLES, 0, kVertsPerQuad * m_nBillboards);
    ++m_nBatchDraws;
    ForceClientArray(3, false);
    ForceClientArray(0, false);
    ForceClientArray(1, false);
    m_nBillboards = 0;
}

void Lib3D::DrawColoredStrip(const float* positions, const uint8_t* colours, int count)
{
    if (!positions || !colours || count < 3)
        return;
    DisableTexMap(0);
    // With a buffer bound, GL would take the two pointers below as offsets into it instead of as
    // memory addresses.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EnableClientStateNormalArray(false);
    // Comes before the texture-coordinate switch, which applies only to the client unit selected
    // at that moment.
    SetClientActiveTextureARB(0);
    EnableClientStateTextureCoordArray(false);
    EnableClientStateVertexArray(true);
    EnableClientStateColorArray(true);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    ++m_nDrawCalls;
    m_nVerts += count;
    m_nPolys += count - 2;
}

void Lib3D::DrawTexturedTriangles(const float* vertices, int count, const float* rgba)
{
    if (!vertices || !rgba || count < 3)
        return;
    constexpr int kStride = 5 * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EnableClientStateNormalArray(false);
    // While the colour array is enabled, its values replace the glColor4f colour, so it has to be
    // off for the draw.
    EnableClientStateColorArray(false);
    EnableClientStateVertexArray(true);
    SetClientActiveTextureARB(0);
    EnableClientStateTextureCoordArray(true);
    glVertexPointer(3, GL_FLOAT, kStride, vertices);
    // Skips x, y and z, so u and v are read from floats 3 and 4 of each 20-byte vertex.
    glTexCoordPointer(2, GL_FLOAT, kStride, vertices + 3);
    glColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
    // A preset sets the current colour too: the next one must be applied again.
    if (m_pShaderMgr)
        m_pShaderMgr->ForgetCurrentShader();
    // GL ignores an incomplete last triangle: 7 vertices draw 2 triangles, while the vertex
    // counter still grows by 7.
    glDrawArrays(GL_TRIANGLES, 0, count);
    EnableClientStateVertexArray(false);
    EnableClientStateTextureCoordArray(false);
    ++m_nDrawCalls;
    m_nVerts += count;
    m_nPolys += count / 3;
}
