// Every static mesh of a track, copied in world space into one OpenGL ES vertex
// buffer at load time, drawn in three rows of render items with as few indexed
// draws as possible: consecutive items that share texture, preset and wrap mode
// are merged into one draw. One group per race, owned by the scene.
#pragma once

#include "Lib3D/StaticRenderItem.h"

#include <memory>
#include <vector>

// Running byte offset of the static-mesh upload into the group's
// GL_ARRAY_BUFFER: the group sets it to 0 before its copy and advances it by
// what it uploads. Game thread only.
extern int current_subdata_offset;

class StaticRenderObject;
struct RM_VertexData;

class StaticRenderGroup
{
public:
    static constexpr int kRows = 3;
    // Vertex record: position 3 f32 at 0, colour 4 bytes at 12, uv 2 f32 at 16.
    static constexpr int kVertexSize = 24;
    static constexpr int kColorOffset = 12;
    static constexpr int kTexCoordOffset = 16;
    // All meshes share one 16-bit index space; 0xFFFF stays unused.
    static constexpr int kMaxVertices = 0xFFFE;
    static constexpr int kRunIndexCapacity = 100000; // indices of one merged draw

    // Empty: no buffer, no arrays, empty rows. The object holds its run buffer
    // inline (200 KB): allocate it on the heap.
    StaticRenderGroup() = default;
    // Clean, then the rows' storage goes.
    ~StaticRenderGroup();
    StaticRenderGroup(const StaticRenderGroup&) = delete;
    StaticRenderGroup& operator=(const StaticRenderGroup&) = delete;

    // Builds the buffer from the objects (not owned: read here and by
    // FillVBOBuffer; their items are drawn by RenderGroup). Meshes are taken in object and model order
    // while their vertices fit kMaxVertices; at the first mesh that does not
    // fit a failed check is logged and no further mesh is taken (loading goes
    // on). Copied meshes release their own GL buffers. A previous build is
    // cleaned first. Needs a current context; an allocation failure leaves the
    // group empty.
    void Init(StaticRenderObject** objects, int count);
    // Copies the meshes Init counted into dst (total vertices x kVertexSize
    // bytes) and the index array, gives every object its items (one per mesh
    // group; the heads of its model lists; the rows, which may hold the items
    // it replaces, are emptied), then uploads dst to the buffer in one call and
    // records that upload in g_pVertList.
    void FillVBOBuffer(unsigned char* dst);

    // The scene's culling adds the items of visible objects to their rows.
    void AddRenderItem(StaticRenderItem* item);
    // Rows 0 and 1 by TextureSorter, row 2 by DepthSorter; equal keys keep
    // the order they were added in. Allocates only when a row is longer than
    // any sorted before.
    void SortRenderItems();
    void ClearRenderItems();
    // Draws one row (0..2) with the camera's view as modelview; the buffer is
    // unbound afterwards and the vertex, colour and unit-0 texture-coordinate
    // arrays stay enabled. A group without a build (Clean, a failed Init) logs
    // a failed check and draws nothing.
    void RenderGroup(int row);
    // Binds the buffer and points the vertex, colour and unit-0
    // texture-coordinate arrays into it (the normal array is disabled).
    void BindBuffer();
    // Deletes the buffer and its upload records, frees the arrays and empties
    // the rows. The objects keep their items, which must not be drawn again
    // before the next Init; the objects are not touched (they may be gone).
    void Clean();

    // The buffer's GL name: after a replay of the upload list (a context loss)
    // the fresh name the replay recorded for it.
    unsigned GetBuffer() const { return BufferName(); }
    int GetTotalVertices() const { return m_nTotalVerts; }
    int GetTotalIndices() const { return m_nTotalIndices; }
    int GetItemCount() const { return m_nItems; }                                       // over all objects
    const std::vector<StaticRenderItem*>& GetRow(int row) const { return m_rows[row]; } // row 0..2
    const unsigned char* GetVertexCopy() const { return m_pVertexCopy.get(); }
    const unsigned short* GetIndexArray() const { return m_pIndexArray.get(); }

private:
    // Visits (object index, model, mesh) of every mesh the buffer takes, in order;
    // stops at the first mesh past kMaxVertices (logging a failed check when
    // logLimit is set).
    template <class Visitor> void ForEachMesh(bool logLimit, Visitor&& visit);
    // Animated objects get one item that draws the whole object, only while
    // DeviceConfig::s_EnableAnimatedObjects is set.
    static bool IsDrawnAnimated(StaticRenderObject* object);
    // Empties the rows, frees the objects' items and clears their model heads.
    void ReleaseObjectItems();
    // Gives every object a fresh item array sized for its groups; false when
    // one cannot be allocated.
    bool MakeObjectItems();
    int RowOf(StaticRenderObject* object, int preset) const;
    int EffectivePreset(const StaticRenderItem* item) const;
    bool SameRun(const StaticRenderItem* a, const StaticRenderItem* b) const;
    void ResetRun();
    // Appends the item's range to the run, drawing the run first whenever the
    // run buffer is full (a group larger than it draws in several parts).
    void AppendToRun(const StaticRenderItem* item);
    // Draws the run with the texture and preset of its last item and resets it.
    void DrawRun(const StaticRenderItem* last);
    void RemoveUploadRecords();
    // The name of m_pBufferRecord while that record exists, else m_nBuffer.
    unsigned BufferName() const;

    unsigned m_nBuffer = 0; // GL buffer name as made by Init, 0 none
    // The whole-buffer upload record of this build in g_pVertList (owned by the
    // list), valid while the list's generation is m_nRecordGeneration; a replay
    // re-records the buffer's name in it. Null when none was recorded. The
    // race tear-down cleans the group before it frees the list.
    const RM_VertexData* m_pBufferRecord = nullptr;
    unsigned m_nRecordGeneration = 0;
    std::unique_ptr<unsigned short[]> m_pIndexArray; // every mesh's indices back to back
    StaticRenderObject** m_ppObjects = nullptr;      // not owned
    int m_nObjects = 0;
    std::vector<StaticRenderItem*> m_rows[kRows]; // filled each frame; items not owned
    std::vector<StaticRenderItem*> m_sortScratch; // SortRenderItems' merge buffer, kept between frames
    int m_nTotalVerts = 0;
    int m_nTotalIndices = 0;
    int m_nRunVerts = 0;
    int m_nRunPolys = 0;
    int m_nRunIndices = 0;                          // used entries of m_runIndices
    unsigned short m_runIndices[kRunIndexCapacity]; // indices of the merged draw being built
    std::unique_ptr<unsigned char[]> m_pVertexCopy; // the buffer's contents, m_nTotalVerts x kVertexSize
    int m_nItems = 0;                               // items the objects received from the last FillVBOBuffer
};
