// What a static render group reads of one display-list mesh together with its
// instance manager: counts, the copy into the group's shared vertex buffer, the
// material groups and their stage-0 textures. A thin adapter implements it over
// CAniObjDLists / CAniMgrDLists; tests implement it over plain arrays.
#pragma once

class Texture;
struct Matrix;

// One material group of a mesh as the static group draws it: one range of
// triangles in the mesh's index list.
struct StaticMeshGroup
{
    int textureId = -1;    // 16-bit texture id of stage 0; <= 0 none
    int preset = 0;        // render-state preset (already validated)
    int stageFlags = 0;    // stage-0 flags: bits 0-1 set = clamp to edge, else repeat
    int firstIndex = 0;    // start of the range in the mesh's index list
    int indexCount = 0;    // length of the range, a multiple of 3
    int vertexCount = 0;   // for the render core's statistics
    int triangleCount = 0; // for the render core's statistics
};

class StaticMeshSource
{
public:
    virtual ~StaticMeshSource() = default;

    virtual int GetVertexCount() = 0; // welded vertices
    virtual int GetIndexCount() = 0;  // all groups' indices
    // 1, plus 4 when the mesh has colours, plus 8 with texture coordinates.
    virtual int GetRenderFlagsEx() = 0;
    // Writes GetVertexCount() vertex records of StaticRenderGroup::kVertexSize
    // bytes at dst (position 3 f32 transformed by m when m is given, colour 4
    // bytes or 255 in each without colours, texture set 0 as 2 f32) and the
    // whole index list at indices with base added to every index. Needs no GL
    // upload: the group uploads its whole vertex copy at once afterwards.
    virtual void CopyVBufferAndIdxBuffer(unsigned char* dst, unsigned short* indices, const Matrix* m,
                                         int base) = 0;
    virtual int GetGroupCount() = 0;
    virtual StaticMeshGroup GetGroup(int group) = 0; // group in 0..GetGroupCount() - 1
    // The texture in the manager's slot of that group and stage; null when empty.
    virtual Texture* GetGroupStageTex(int group, int stage) = 0;
    // Frees the mesh's own built buffers: the group's buffer is then their only
    // copy on the GPU.
    virtual void ClearGLBuffers() = 0;
};
