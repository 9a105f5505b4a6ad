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
// Changes whenever a list is created or freed: a record kept from another
// generation no longer exists.
unsigned RMVertsGeneration();
// Repeats every recorded upload in order after a context loss, then unbinds the
// last target. The recorded buffer names belonged to the lost context and the
// new one may already have handed them to other buffers, so each whole-buffer
// record gets a fresh name (re-recorded in it and in the sub-range records of
// the same old name) before it binds and allocates; sub-range records bind that
// fresh name and upload. A sub-range record of a name no whole-buffer record
// before it gave (a failed check) is skipped; one of name 0 uploads into the
// buffer bound last. Nothing without a list.
void ReplayRMVerts();
