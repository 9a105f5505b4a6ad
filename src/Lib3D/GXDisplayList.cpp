#include "Lib3D/GXDisplayList.h"

#include "Lib3D/GXTypes.h"
#include "app/AppLog.h"

bool GXDListStepFault()
{
    LogFailedCheck();
    return false;
}

int GXIndexFieldSize(int type)
{
    if (type == kGXIndexNone)
        return 0;
    return type == kGXIndex8 ? 1 : 2;
}

int GetDListVtxSize(const GXVtxDescList* desc)
{
    if (!desc)
        return 0;
    int size = 0;
    for (int i = 0; i < kGXMaxDescEntries && desc[i].attr != kGXDescEnd; ++i)
    {
        const int attr = desc[i].attr;
        const int field = GXIndexFieldSize(desc[i].type);
        if (field == 0)
            continue;
        if (attr == kGXAttrPosMtx)
            size += 1;
        else if (attr == GX_VA_POS || attr == GX_VA_NRM || attr == GX_VA_CLR0 ||
                 (attr >= GX_VA_TEX0 && attr <= GX_VA_TEX7))
            size += field;
        else if (attr == kGXAttrNBT)
            size += 3 * field;
        else if (attr == kGXAttrBlendIndices)
            size += kGXBlendIndexBytes;
        else if (attr == kGXAttrBlendWeights)
            size += kGXBlendWeightBytes;
        else
            LogFailedCheck();
    }
    return size;
}

bool GetDListInfo(const unsigned char* list, int len, const GXVtxDescList* desc, int& triangles,
                  int& vertices)
{
    triangles = 0;
    vertices = 0;
    return WalkDList(list, len, GetDListVtxSize(desc), [&](const GXDListCommand& c) {
        if ((c.code & kGXCommandMask) == kGXDrawTriangles)
            triangles += c.count / 3;
        else if (c.count > 2)
            triangles += c.count - 2;
        vertices += c.count;
        return true;
    });
}

bool SetupDList(unsigned char* list, int len, const GXVtxDescList* desc, int slot)
{
    return WalkDList(list, len, GetDListVtxSize(desc), [&](const GXDListCommand& c) {
        unsigned char& code = list[c.verts - list - kGXCommandHeader];
        code = static_cast<unsigned char>(code | (slot & kGXSlotMask));
        return true;
    });
}

int CountDListCommands(const unsigned char* list, int len, int vertexSize)
{
    int commands = 0;
    const bool ok = WalkDList(list, len, vertexSize, [&](const GXDListCommand&) {
        ++commands;
        return true;
    });
    return ok ? commands : -1;
}

int CountDListVerts(const unsigned char* list, int len, int vertexSize)
{
    int verts = 0;
    const bool ok = WalkDList(list, len, vertexSize, [&](const GXDListCommand& c) {
        verts += c.count;
        return true;
    });
    return ok ? verts : -1;
}

int readIdx(const unsigned char*& cursor, int size)
{
    int value = 0;
    if (size >= 1)
        value = *cursor++;
    if (size >= 2)
        value |= *cursor++ << 8;
    return value;
}

int readIdx(unsigned char*& cursor, int size)
{
    const unsigned char* c = cursor;
    const int value = readIdx(c, size);
    cursor += c - cursor;
    return value;
}
