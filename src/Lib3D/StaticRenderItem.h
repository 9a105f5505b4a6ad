// One mesh group of a static render group: which row it draws in, its sort
// keys, and where its indices are in the group's index array. Also the two
// orders in which the group sorts its rows.
#pragma once

#include "Lib3D/StaticMeshSource.h"

class StaticRenderObject;

struct StaticRenderItem
{
    int m_nRow = 0;                          // 0, 1 or 2
    StaticRenderObject* m_pObject = nullptr; // owning object; not owned
    int m_nGroup = 0;                        // index of the group within its mesh
    // The group's mesh; null for the single item of an animated object, which
    // draws itself.
    StaticMeshSource* m_pMesh = nullptr;
    StaticMeshGroup m_group;                    // the mesh group's record as copied at load
    int m_nPreset = 0;                          // the group's render-state preset
    int m_nTexId = 0;                           // 16-bit texture id, sort key of rows 0 and 1
    unsigned short* m_pIndices = nullptr;       // the mesh's index list in the group's index array
    int m_nRenderFlags = 0;                     // 1, + 4 colours (dropped without vertex colour), + 8 uv
    StaticRenderItem* m_pNextInModel = nullptr; // next item of the same detail-level model
    StaticRenderItem* m_pNextInRow = nullptr;   // set while a row draws
    int m_nSpare[2] = {};
};

// Rows 0 and 1: ascending texture id.
struct TextureSorter
{
    bool operator()(const StaticRenderItem* a, const StaticRenderItem* b) const;
};

// Row 2: descending camera distance, so transparent groups draw back to front.
struct DepthSorter
{
    bool operator()(const StaticRenderItem* a, const StaticRenderItem* b) const;
};
