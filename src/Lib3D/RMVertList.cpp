#include "Lib3D/RMVertList.h"

#include "app/AppLog.h"

#include <GLES/gl.h>

#include <new>
#include <unordered_map>

RMVertList* g_pVertList = nullptr;

namespace
{
unsigned s_nGeneration = 0; // game thread
} // namespace

bool CreateRMVerts()
{
    CleanRMVerts();
    g_pVertList = new (std::nothrow) RMVertList();
    ++s_nGeneration;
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
    ++s_nGeneration;
}

unsigned RMVertsGeneration()
{
    return s_nGeneration;
}

void ReplayRMVerts()
{
    if (!g_pVertList)
        return;
    std::unordered_map<unsigned, unsigned> fresh; // recorded name to this context's name
    unsigned lastTarget = 0;
    for (RM_VertexData* r : *g_pVertList)
    {
        if (!r)
            continue;
        if (r->subRange)
        {
            if (r->buffer)
            {
                const auto it = fresh.find(r->buffer);
                if (it == fresh.end())
                {
                    LogFailedCheck(); // never bind a name this context did not make for us
                    continue;
                }
                r->buffer = it->second;
                glBindBuffer(r->target, r->buffer);
            }
            glBufferSubData(r->target, r->offset, r->size, r->data);
        }
        else
        {
            GLuint name = 0;
            glGenBuffers(1, &name);
            fresh[r->buffer] = name;
            r->buffer = name;
            glBindBuffer(r->target, name);
            glBufferData(r->target, r->size, r->data, r->usage);
        }
        lastTarget = r->target;
    }
    if (lastTarget)
        glBindBuffer(lastTarget, 0);
}
