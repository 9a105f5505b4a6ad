// A track object of the level file (also the sky, the cockpit, the licence-test
// markers and the menus' garage scene): a scene object with up to four detail
// levels, each a model of the object library with its own animation manager.
// As a static render object its display-list meshes go into the race's static
// render group, which fills the object's render items per detail level.
#pragma once

#include "Lib3D/StaticRenderObject.h"
#include "scene/SceneObject.h"

#include <memory>

class DListStaticMesh;
class Texture;

class StaticSceneObject : public SceneObject, public StaticRenderObject
{
public:
    static constexpr int kMaxLOD = StaticRenderObject::kMaxModels;
    static constexpr int kErrorLoad = -105; // a detail level's manager cannot be made
    static constexpr int kTypeFrontRow = StaticRenderObject::kTypeFrontRow; // textures set up with flags 2

    // Model id as detail level 0 (one level; none for the root's model -1);
    // the index is not stored.
    StaticSceneObject(int model, int index);
    // Drops the active manager, deletes the four, releases every detail
    // level's model in the object library; the render items go with the object.
    ~StaticSceneObject() override;

    // Loads every detail level (g_pObjLib): its model, a manager playing
    // animation 0 looped at speed 100 with its textures marked for the preload;
    // then detail level 0 and the bounding sphere and box of its model. 0, or
    // -105 when a level's manager cannot be made (its model missing or of a
    // kind without manager); the levels before it stay loaded.
    int Load(int flags) override;
    // Draws all meshes (or a range) of the active level with the view matrix.
    void Render(unsigned flags) override;
    void RenderMeshRange(int first, int last, unsigned flags) override;
    void UnbindObject() override {}
    void BindObject() override {}
    bool IsVisible() override { return m_bVisible != 0; }
    // Level 0 of an animated object becomes 1 while animated objects are
    // disabled on the device; limited to the level count - 1.
    void SetLOD(int level) override;
    virtual void SetFrame(float frame);
    virtual int GetCrtFrame();
    virtual void SetTexMap(int stage, Texture** slot);

    // The ray (world) in object space through the inverse world matrix, the
    // active manager's answer, the hit back in world space. 0: no hit.
    int RayIntersect(Vector3d* origin, Vector3d* direction, Vector3d* hit, float* distance, Texture** texture,
                     float* u, float* v);

    // --- what the static render group reads ---
    int GetObjType() override { return m_nType; }
    int GetModelCount() override { return m_nLODCount; }
    // The display-list mesh of a detail level; null for other kinds of model.
    StaticMeshSource* GetModelMesh(int model) override;
    const Matrix* GetMatrix() override { return &m_worldMatrix; }
    float GetCameraDistance() override { return m_fCameraDistance; }
    bool HasAlpha() override;
    // The view matrix from the render camera, then Render.
    void RenderSelf() override;

    int GetLOD() const { return m_nLOD; }
    CAniMgr* GetLODManager(int level) const { return level >= 0 && level < kMaxLOD ? m_lodManagers[level] : nullptr; }

    uint8_t m_bEnabled = 1;                      // 0 hides the object until a licence test enables it
    CAniMgr* m_lodManagers[kMaxLOD] = {};        // owned, one per detail level
    int m_lodModels[kMaxLOD] = {-1, -1, -1, -1}; // level 0 the object's model, 1..3 its alternatives
    int m_nLODCount = 0;                         // 1 for a real model, 0 for the root
    int m_nLOD = 0;

private:
    void ReleaseLevels();
    int MeshCount() const;

    bool m_lodHeld[kMaxLOD] = {};                       // a reference to the level's model is held
    std::unique_ptr<DListStaticMesh> m_lodMeshes[kMaxLOD]; // views for the static render group
};
