#include "Lib3D/RMVertList.h"

#include <GLES/gl.h>

#include <new>

RMVertList* g_pVertList = nullptr;

bool CreateRMVerts()
{
    CleanRMVerts();
    g_pVertList = new (std::nothrow) RMVertList();
    return g_pVertList != nullptr;
}

void CleanRMVerts()
{
    if (!g_pVertList)
        return;
    for (RM_VertexData* record : *g_pVertList)
        delete record;
    delete g_pVertList;
    g_pVertList = nullptr;
}

void ReplayRMVerts()
{
    if (!g_pVertList)
        return;
    unsigned lastTarget = 0;
    for (const RM_VertexData* r : *g_pVertList)
    {
        if (!r)
            continue;
        if (r->subRange)
        {
            glBufferSubData(r->target, r->offset, r->size, r->data);
        }
        else
        {
            glBindBuffer(r->target, r->buffer);
            glBufferData(r->target, r->size, r->data, r->usage);
        }
        lastTarget = r->target;
    }
    if (lastTarget)
        glBindBuffer(lastTarget, 0);
}
