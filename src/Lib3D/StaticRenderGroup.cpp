#include "Lib3D/StaticRenderGroup.h"

#include "Lib3D/CAniObjDLists.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/RMVertList.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Shader/Shader.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/StaticMeshSource.h"
#include "Lib3D/StaticRenderObject.h"
#include "Lib3D/Texture.h"
#include "app/AppLog.h"
#include "career/DeviceConfig.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

int current_subdata_offset = 0;

namespace
{

constexpr int kRenderFlagColors = 4;
constexpr int kStageClampBits = 3; // stage flags bits 0-1: clamp to edge

const void* BufferOffset(int bytes)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes));
}

// The preset when the render core has a table holding it, else null.
Shader* FindPreset(int preset)
{
    if (!g_pLib3D || !g_pLib3D->m_pShaderMgr)
        return nullptr;
    ShaderMgr* mgr = g_pLib3D->m_pShaderMgr;
    if (preset < 0 || preset >= mgr->GetShaderCount())
        return nullptr;
    return mgr->GetShader(preset);
}

bool ValidRange(const StaticMeshGroup& g, int meshIndices)
{
    return g.firstIndex >= 0 && g.indexCount >= 0 && g.firstIndex <= meshIndices &&
           g.indexCount <= meshIndices - g.firstIndex;
}

// A stable sort that merges through the caller's scratch array, which keeps its
// storage from frame to frame (std::stable_sort takes a fresh buffer every call).
// Short runs are sorted in place by insertion, then merged pairwise; a merge
// takes equal items from the left run first, so equal keys keep their order.
template <class Less>
void StableSort(std::vector<StaticRenderItem*>& items, std::vector<StaticRenderItem*>& scratch, Less less)
{
    constexpr size_t kRun = 16;
    const size_t n = items.size();
    if (n < 2)
        return;
    for (size_t first = 0; first < n; first += kRun)
    {
        const size_t last = std::min(first + kRun, n);
        for (size_t i = first + 1; i < last; ++i)
        {
            StaticRenderItem* item = items[i];
            size_t j = i;
            for (; j > first && less(item, items[j - 1]); --j)
                items[j] = items[j - 1];
            items[j] = item;
        }
    }
    if (n <= kRun)
        return;
    scratch.resize(n);
    StaticRenderItem** from = items.data();
    StaticRenderItem** to = scratch.data();
    for (size_t width = kRun; width < n; width *= 2)
    {
        for (size_t first = 0; first < n; first += 2 * width)
        {
            const size_t middle = std::min(first + width, n);
            const size_t last = std::min(first + 2 * width, n);
            std::merge(from + first, from + middle, from + middle, from + last, to + first, less);
        }
        std::swap(from, to);
    }
    if (from != items.data())
        std::copy(from, from + n, items.data());
}

} // namespace

StaticRenderGroup::~StaticRenderGroup()
{
    Clean();
}

template <class Visitor> void StaticRenderGroup::ForEachMesh(bool logLimit, Visitor&& visit)
{
    int vertices = 0;
    for (int i = 0; i < m_nObjects; ++i)
    {
        StaticRenderObject* object = m_ppObjects[i];
        if (!object || object->GetModelCount() <= 0 ||
            object->GetObjType() == StaticRenderObject::kTypeAnimated)
            continue;
        const int models = std::min(object->GetModelCount(), StaticRenderObject::kMaxModels);
        for (int j = 0; j < models; ++j)
        {
            StaticMeshSource* mesh = object->GetModelMesh(j);
            if (!mesh)
                continue;
            const int n = mesh->GetVertexCount();
            if (n < 0 || mesh->GetIndexCount() < 0)
            {
                LogFailedCheck();
                continue;
            }
            // The indices are 16-bit: a mesh past the shared index space is not
            // taken, and neither is any later one.
            if (n > kMaxVertices - vertices)
            {
                if (logLimit)
                    LogFailedCheck();
                return;
            }
            vertices += n;
            visit(i, j, mesh);
        }
    }
}

bool StaticRenderGroup::IsDrawnAnimated(StaticRenderObject* object)
{
    return DeviceConfig::s_EnableAnimatedObjects && object && object->GetModelCount() > 0 &&
           object->GetObjType() == StaticRenderObject::kTypeAnimated;
}

int StaticRenderGroup::RowOf(StaticRenderObject* object, int preset) const
{
    if (object->GetObjType() == StaticRenderObject::kTypeFrontRow)
        return 0;
    const Shader* shader = FindPreset(preset);
    return (shader && shader->GetBlendMode() != 0) ? 2 : 1;
}

void StaticRenderGroup::Init(StaticRenderObject** objects, int count)
{
    Clean();
    m_ppObjects = objects;
    m_nObjects = objects ? std::max(count, 0) : 0;
    ReleaseObjectItems(); // none may point into the arrays of an earlier build
    m_nTotalVerts = 0;
    m_nTotalIndices = 0;
    ForEachMesh(true,
                [&](int, int, StaticMeshSource* mesh)
                {
                    m_nTotalVerts += mesh->GetVertexCount();
                    m_nTotalIndices += mesh->GetIndexCount();
                });

    glGenBuffers(1, &m_nBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_nBuffer);
    const int bytes = m_nTotalVerts * kVertexSize;
    if (g_pVertList)
    {
        auto* record = new (std::nothrow)
            RM_VertexData{GL_ARRAY_BUFFER, bytes, 0, nullptr, GL_STATIC_DRAW, m_nBuffer, 0};
        if (record)
        {
            g_pVertList->push_back(record);
            m_pBufferRecord = record;
            m_nRecordGeneration = RMVertsGeneration();
        }
    }
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STATIC_DRAW);

    m_pIndexArray.reset(new (std::nothrow) unsigned short[std::max(m_nTotalIndices, 1)]());
    m_pVertexCopy.reset(new (std::nothrow) unsigned char[std::max(bytes, 1)]());
    if (!m_pIndexArray || !m_pVertexCopy)
    {
        Clean();
        return;
    }
    FillVBOBuffer(m_pVertexCopy.get());

    ForEachMesh(false, [](int, int, StaticMeshSource* mesh) { mesh->ClearGLBuffers(); });
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void StaticRenderGroup::ReleaseObjectItems()
{
    ClearRenderItems(); // no row may keep an item freed here
    for (int i = 0; i < m_nObjects; ++i)
    {
        StaticRenderObject* object = m_ppObjects[i];
        if (!object)
            continue;
        for (StaticRenderItem*& head : object->m_pModelItems)
            head = nullptr;
        object->m_nItems = 0;
        object->m_pItems.reset();
    }
}

bool StaticRenderGroup::MakeObjectItems()
{
    ReleaseObjectItems();
    std::vector<int> counts(static_cast<size_t>(m_nObjects), 0);
    ForEachMesh(false,
                [&](int i, int, StaticMeshSource* mesh) { counts[i] += std::max(mesh->GetGroupCount(), 0); });
    for (int i = 0; i < m_nObjects; ++i)
    {
        StaticRenderObject* object = m_ppObjects[i];
        if (!object)
            continue;
        const int n = IsDrawnAnimated(object) ? 1 : counts[i];
        if (n == 0)
            continue;
        object->m_pItems.reset(new (std::nothrow) StaticRenderItem[n]());
        if (!object->m_pItems)
            return false;
    }
    return true;
}

void StaticRenderGroup::FillVBOBuffer(unsigned char* dst)
{
    m_nItems = 0;
    if (!dst || !m_pIndexArray || !MakeObjectItems())
        return;
    current_subdata_offset = 0;
    int bytes = 0;
    unsigned short* cursor = m_pIndexArray.get();
    unsigned char* const start = dst;

    ForEachMesh(false,
                [&](int i, int model, StaticMeshSource* mesh)
                {
                    StaticRenderObject* object = m_ppObjects[i];
                    const int meshIndices = mesh->GetIndexCount();
                    mesh->CopyVBufferAndIdxBuffer(dst, cursor, object->GetMatrix(), bytes / kVertexSize);
                    const int flags = mesh->GetRenderFlagsEx();
                    const int groups = mesh->GetGroupCount();
                    for (int g = 0; g < groups; ++g)
                    {
                        const StaticMeshGroup group = mesh->GetGroup(g);
                        if (!ValidRange(group, meshIndices))
                        {
                            LogFailedCheck();
                            continue;
                        }
                        StaticRenderItem& item = object->m_pItems[object->m_nItems++];
                        item.m_nRow = RowOf(object, group.preset);
                        item.m_pObject = object;
                        item.m_nGroup = g;
                        item.m_pMesh = mesh;
                        item.m_group = group;
                        item.m_nPreset = group.preset;
                        item.m_nTexId = group.textureId & 0xFFFF;
                        item.m_pIndices = cursor;
                        const Shader* shader = FindPreset(group.preset);
                        item.m_nRenderFlags =
                            (shader && !shader->HasVertexColor()) ? (flags & ~kRenderFlagColors) : flags;
                        item.m_pNextInModel = object->m_pModelItems[model];
                        object->m_pModelItems[model] = &item;
                        ++m_nItems;
                    }
                    dst += mesh->GetVertexCount() * kVertexSize;
                    bytes += mesh->GetVertexCount() * kVertexSize;
                    cursor += meshIndices;
                });

    for (int i = 0; i < m_nObjects; ++i)
    {
        StaticRenderObject* object = m_ppObjects[i];
        if (!IsDrawnAnimated(object))
            continue;
        StaticRenderItem& item = object->m_pItems[object->m_nItems++];
        item.m_nRow = object->HasAlpha() ? 2 : 1;
        item.m_pObject = object;
        object->m_pModelItems[0] = &item;
        ++m_nItems;
    }

    if (bytes <= 0)
        return;
    // One upload of the whole copy, recorded once for the replay after a
    // context loss.
    const unsigned buffer = BufferName();
    if (buffer)
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferSubData(GL_ARRAY_BUFFER, current_subdata_offset, bytes, start);
    if (g_pVertList)
    {
        auto* record = new (std::nothrow)
            RM_VertexData{GL_ARRAY_BUFFER, bytes, current_subdata_offset, start, GL_STATIC_DRAW, buffer, 1};
        if (record)
            g_pVertList->push_back(record);
    }
    current_subdata_offset += bytes;
}

void StaticRenderGroup::AddRenderItem(StaticRenderItem* item)
{
    if (!item || item->m_nRow < 0 || item->m_nRow >= kRows)
    {
        LogFailedCheck();
        return;
    }
    m_rows[item->m_nRow].push_back(item);
}

void StaticRenderGroup::SortRenderItems()
{
    StableSort(m_rows[0], m_sortScratch, TextureSorter());
    StableSort(m_rows[1], m_sortScratch, TextureSorter());
    StableSort(m_rows[2], m_sortScratch, DepthSorter());
}

void StaticRenderGroup::ClearRenderItems()
{
    for (std::vector<StaticRenderItem*>& row : m_rows)
        row.clear();
}

void StaticRenderGroup::BindBuffer()
{
    if (!g_pLib3D)
    {
        LogFailedCheck();
        return;
    }
    Lib3D& core = *g_pLib3D;
    glBindBuffer(GL_ARRAY_BUFFER, BufferName());
    glVertexPointer(3, GL_FLOAT, kVertexSize, BufferOffset(0));
    glColorPointer(4, GL_UNSIGNED_BYTE, kVertexSize, BufferOffset(kColorOffset));
    core.EnableClientStateVertexArray(true);
    core.EnableClientStateColorArray(true);
    core.EnableClientStateNormalArray(false); // the buffer has no normals
    core.SetClientActiveTextureARB(0);
    glTexCoordPointer(2, GL_FLOAT, kVertexSize, BufferOffset(kTexCoordOffset));
    core.EnableClientStateTextureCoordArray(true);
    // Presets without vertex colour turn the colour array off when applied:
    // the one applied last must be applied again.
    if (core.m_pShaderMgr)
        core.m_pShaderMgr->ForgetCurrentShader();
}

int StaticRenderGroup::EffectivePreset(const StaticRenderItem* item) const
{
    const int forced = g_pLib3D ? g_pLib3D->m_nForcedShader : -1;
    return forced >= 0 ? forced : item->m_nPreset;
}

bool StaticRenderGroup::SameRun(const StaticRenderItem* a, const StaticRenderItem* b) const
{
    return a->m_group.textureId == b->m_group.textureId && EffectivePreset(a) == EffectivePreset(b) &&
           ((a->m_group.stageFlags & kStageClampBits) != 0) ==
               ((b->m_group.stageFlags & kStageClampBits) != 0);
}

void StaticRenderGroup::ResetRun()
{
    m_nRunVerts = 0;
    m_nRunPolys = 0;
    m_nRunIndices = 0;
}

void StaticRenderGroup::AppendToRun(const StaticRenderItem* item)
{
    const StaticMeshGroup& g = item->m_group;
    m_nRunVerts += g.vertexCount;
    m_nRunPolys += g.triangleCount;
    const unsigned short* src = item->m_pIndices + g.firstIndex;
    int left = g.indexCount;
    while (left > 0)
    {
        // Whole triangles only, so a split group still draws its own triangles.
        const int room = (kRunIndexCapacity - m_nRunIndices) / 3 * 3;
        if (room == 0)
        {
            DrawRun(item);
            continue;
        }
        const int n = std::min(left, room);
        std::memcpy(m_runIndices + m_nRunIndices, src, static_cast<size_t>(n) * sizeof(unsigned short));
        m_nRunIndices += n;
        src += n;
        left -= n;
    }
}

void StaticRenderGroup::DrawRun(const StaticRenderItem* last)
{
    if (m_nRunIndices > 0 && g_pLib3D)
    {
        Lib3D& core = *g_pLib3D;
        const int preset = EffectivePreset(last);
        Shader* shader = FindPreset(preset);
        const int map = shader ? shader->GetTexMap(0, 1) : 0;
        Texture* tex = last->m_pMesh->GetGroupStageTex(last->m_nGroup, map);
        if (tex)
        {
            core.EnableTexMap(0, tex, 0);
            const _GXTexWrapMode wrap = (last->m_group.stageFlags & kStageClampBits) ? GX_CLAMP : GX_REPEAT;
            const int want = wrap == GX_CLAMP ? 0 : 1;
            if (tex->m_nWrapS != want || tex->m_nWrapT != want)
            {
                // The wrap goes to the texture bound on the active unit, which a
                // skipped bind may have left elsewhere.
                glActiveTexture(GL_TEXTURE0);
                core.ForgetActiveTexUnit();
                tex->SetWrapping(wrap, wrap);
            }
        }
        else
        {
            core.DisableTexMap(0); // no earlier run's texture on an untextured group
        }
        if (core.m_pShaderMgr)
            core.m_pShaderMgr->SetShader(preset);
        if (shader && shader->HasVertexColor())
            core.EnableClientStateColorArray(true); // applying a preset never turns it back on
        glDrawElements(GL_TRIANGLES, m_nRunIndices, GL_UNSIGNED_SHORT, m_runIndices);
        ++core.m_nDrawCalls;
        core.m_nPolys += m_nRunPolys;
        core.m_nVerts += m_nRunVerts;
    }
    ResetRun();
}

void StaticRenderGroup::RenderGroup(int row)
{
    if (row < 0 || row >= kRows)
    {
        LogFailedCheck();
        return;
    }
    std::vector<StaticRenderItem*>& items = m_rows[row];
    if (items.empty())
        return;
    // Without a build (after Clean or a failed Init) the items' index lists
    // and the buffer they draw from are gone.
    if (!g_pLib3D || !m_pIndexArray)
    {
        LogFailedCheck();
        return;
    }
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->m_pNextInRow = i + 1 < items.size() ? items[i + 1] : nullptr;

    Lib3D& core = *g_pLib3D;
    core.SetMatrixMode(0);
    PosMtxStack& modelview = core.GetPosStack(0);
    Matrix view;
    if (core.m_pCamera)
        view = *core.m_pCamera->GetViewMatrix();
    else
        view.LoadIdentity();
    modelview.PushMatrix(&view, 0);
    modelview.LoadCrtMtxInGPU();
    BindBuffer();

    const StaticRenderItem* item = items.front();
    while (item)
    {
        ResetRun();
        if (!item->m_pMesh)
        {
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            item->m_pObject->RenderSelf();
            item = item->m_pNextInRow;
            BindBuffer();
            core.SetMatrixMode(0);
            modelview.LoadCrtMtxInGPU();
            continue;
        }
        const StaticRenderItem* last = item;
        AppendToRun(item);
        item = item->m_pNextInRow;
        while (item && item->m_pMesh && SameRun(last, item) &&
               item->m_group.indexCount <= kRunIndexCapacity - m_nRunIndices)
        {
            AppendToRun(item);
            last = item;
            item = item->m_pNextInRow;
        }
        DrawRun(last);
    }

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    modelview.PopMatrix();
}

unsigned StaticRenderGroup::BufferName() const
{
    if (m_pBufferRecord && g_pVertList && m_nRecordGeneration == RMVertsGeneration())
        return m_pBufferRecord->buffer;
    return m_nBuffer;
}

void StaticRenderGroup::RemoveUploadRecords()
{
    if (!g_pVertList)
        return;
    const unsigned buffer = BufferName();
    const unsigned char* first = m_pVertexCopy.get();
    const unsigned char* end = first ? first + static_cast<size_t>(m_nTotalVerts) * kVertexSize : nullptr;
    auto ours = [&](const RM_VertexData* r)
    {
        if (!r)
            return false;
        const auto* data = static_cast<const unsigned char*>(r->data);
        const bool inCopy = first && data && std::less_equal<const unsigned char*>()(first, data) &&
                            std::less<const unsigned char*>()(data, end);
        return (buffer && r->buffer == buffer) || inCopy;
    };
    RMVertList& list = *g_pVertList;
    auto keep =
        std::stable_partition(list.begin(), list.end(), [&](const RM_VertexData* r) { return !ours(r); });
    for (auto it = keep; it != list.end(); ++it)
        delete *it;
    list.erase(keep, list.end());
}

void StaticRenderGroup::Clean()
{
    // Records that point into the copy must not outlive it. The name deleted
    // is the one of this context (a replay's fresh name after a loss).
    const unsigned buffer = BufferName();
    RemoveUploadRecords();
    m_pBufferRecord = nullptr;
    if (buffer)
    {
        const GLuint name = buffer;
        glDeleteBuffers(1, &name);
    }
    m_nBuffer = 0;
    ClearRenderItems();
    m_pIndexArray.reset();
    m_pVertexCopy.reset();
    m_nItems = 0;
    m_nTotalVerts = 0;
    m_nTotalIndices = 0;
    ResetRun();
}
