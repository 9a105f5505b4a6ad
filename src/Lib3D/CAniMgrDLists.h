// The instance manager of a display-list mesh (CAniObjDLists): resolves each
// group's texture ids to slots of the texture library, answers visibility and
// material questions and draws the object group by group. One per drawn
// instance; the object is shared and not owned.
#pragma once

#include "Lib3D/CAniMgr.h"

#include <memory>

class CAniObjDLists;
class Shader;

class CAniMgrDLists : public CAniMgr
{
public:
    static constexpr int kStageSlots = 4; // = CAniObjDLists::kStageSlots

    explicit CAniMgrDLists(CAniObjDLists* obj) : m_pObj(obj) {}
    // Releases the texture references this manager took (SetTextures with
    // load set) and stops counting as a user of the object.
    ~CAniMgrDLists() override;

    // Allocates the zeroed slot table (4 per group) and registers as a user of
    // the object: -2 when the table cannot be allocated or there is no object, else 0.
    int Init() override;
    // The bounding-sphere centre transformed by mtx, tested against the view volume.
    bool IsVisible(Matrix* mtx) override;
    int RayIntersect(int, Vector3d*, Vector3d*, Vector3d*, float*, Texture**, float*, float*) override
    {
        return 0;
    }
    void SendBuffersToGPU(bool all, int set0, int set1) override;
    void ClearBuffersFromGPU() override;
    // Both draw every group (CAniObjDLists::Render); the arguments are unused.
    void RenderMesh(int mesh, unsigned int flags) override;
    void RenderMeshRange(int first, int last, bool flag) override;
    // Draws the groups whose mask byte is non-zero.
    void RenderMeshGroups(int mesh, unsigned char* groups) override;
    int GetMeshGroupTextureId(int, int) override { return 0; }
    void ReplaceTexture(int, int, bool) override {}
    // For every stage with a texture id > 0: load true takes a reference
    // (LoadTextureIdx; at most one per slot, kept until destruction), load false
    // only marks the id for the batch preload (flag 8) and takes none; the slot
    // becomes the library entry's slot. Ids <= 0 leave the slot empty.
    void SetTextures(bool load, int flags) override;
    // Puts slot at stage `stage` (0..3) of every group; other stages are ignored.
    void SetTexMap(int stage, Texture** slot) override;
    // Some group's preset blends.
    bool HasAlpha() override;
    // The mesh has colours and some group's preset takes vertex colours.
    bool HasVertexColor() override;
    CAniObj* GetAniObj() override;

    // The texture in slot (group, stage), null when the slot is empty or out of range.
    Texture* GetGroupStageTex(int group, int stage) const;
    // The slot (group, stage), null when empty or out of range.
    Texture** GetGroupStageSlot(int group, int stage) const;
    // Library entry whose reference this manager holds for (group, stage), -1 none.
    int GetTakenIndex(int group, int stage) const;

private:
    int SlotCount() const;
    // Some group's own preset answers true to test.
    bool AnyGroupPreset(bool (Shader::*test)() const) const;

    CAniObjDLists* m_pObj;                 // not owned
    std::unique_ptr<Texture**[]> m_pSlots; // 4 x groups; library slot addresses or null
    std::unique_ptr<int[]> m_pTaken;       // 4 x groups; entry index referenced by us, -1 none
    bool m_bUser = false;                  // counted as a user of m_pObj
};
