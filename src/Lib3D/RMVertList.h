// The render-mesh upload list: static meshes record their vertex-buffer uploads
// in it, so that they can be replayed after a GL context loss.
#pragma once

#include <vector>

// One recorded upload of the render-mesh list. The data is not owned: it points
// into the static render group's vertex copy (null for a whole-buffer record
// that only allocates).
struct RM_VertexData
{
    unsigned target; // GL buffer target
    int size;        // bytes
    int offset;      // bytes into the buffer (sub-range records)
    const void* data;
    unsigned usage;  // GL usage
    unsigned buffer; // GL buffer name
    int subRange;    // non-zero: a glBufferSubData record
};

using RMVertList = std::vector<RM_VertexData*>;

// The render-mesh upload list: created empty by the race loader, freed by
// CleanRMVerts (race loader, tear-down). Null while there is none; the list
// owns its records.
extern RMVertList* g_pVertList;

// Frees any existing list, then creates an empty one; false when it cannot be
// allocated.
bool CreateRMVerts();
// Frees every record, then the list, and clears g_pVertList. Safe to call again.
void CleanRMVerts();
// Repeats every recorded upload in order after a context loss (whole-buffer
// records bind and allocate, sub-range records upload), then unbinds the last
// target. Nothing without a list.
void ReplayRMVerts();
