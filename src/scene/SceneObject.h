// The drawable node of the race scene's object tree: a world matrix and
// position, a list of children, the model's bounding box and sphere, the
// visibility and camera distance of the frame, and the animation manager of
// the object library that draws it. Track objects, the sky, the cockpit and
// the car models derive from it. While scene objects exist, particle emitters
// attached to one follow its world matrix (and placeholders of its animated
// model); an object that goes detaches its emitters.
#pragma once

#include "Lib3D/Matrix.h"
#include "Lib3D/Vector3d.h"

#include <cstdint>
#include <memory>

class CAniMgr;

class SceneObject
{
public:
    static constexpr int kTypeAnimated = 4; // low nibble of the level's kind byte
    static constexpr int kGroupNoCulling = 2; // group bit: no distance culling or detail changes

    // Identity world and view matrices, zero position, distance 0, model id 0,
    // no child list, no bounding box, not a track object. Neither argument is
    // stored (derived objects keep their own model and index). Installs the
    // particle attach hooks (ParticleEmitter::s_attachHooks).
    SceneObject(int model, int index);
    // Frees the child list (the children are not owned) and detaches the
    // particle emitters of the scene's particle manager from this object.
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    virtual int Load(int flags) = 0;
    virtual void Render(unsigned flags) = 0;
    virtual void RenderMeshRange(int first, int last, unsigned flags) = 0;
    virtual void UnbindObject() = 0;
    virtual void BindObject() = 0;
    // Forwards to the manager (nothing without one).
    virtual void SetAnim(int anim, bool loop, int speed);
    // Animations of the active model (0 for a mesh without animations or no manager).
    virtual int GetNumAnims();
    virtual int GetCrtAnim();
    // Squared distance to the render camera (track objects: from the world
    // translation; others: of the view matrix's translation, which this also
    // computes), then the manager advances its animation.
    virtual void Update();
    virtual bool IsVisible() = 0;
    virtual void SetLOD(int) {}

    // n = 0: nothing; else a new list of n entries replaces the old one, count 0.
    void CreateChildList(int n);
    // Appends while the count is below the capacity; ignored otherwise.
    void AddChildObject(SceneObject* child);
    float GetBoundingSphereRadius() const { return m_fBoundingSphereRadius; }
    // The model's eight corners (object space); null before a model is loaded.
    const float (*GetBoundingBox() const)[3] { return m_pBoundingBox; }
    // The world translation into m_pos.
    void UpdatePositionFromMatrix();

    Matrix m_worldMatrix;                      // object to world (track frame)
    uint8_t m_nType = 0;                       // low nibble of the kind byte: 4 animated, 5 and 7 start disabled
    int m_nModelId = 0;                        // object library id, -1 for the root
    uint8_t m_nGroup = 0;                      // high nibble of the kind byte
    int m_nChildCount = 0;
    std::unique_ptr<SceneObject*[]> m_pChildren; // not owning the children
    int m_nChildCapacity = 0;
    uint8_t m_bVisible = 0;                    // set by the culling pass of the frame
    uint8_t m_bTrackObject = 0;                // an object of the level file: distance in world space
    CAniMgr* m_pAniMgr = nullptr;              // the active detail level's manager; not owned here
    const float (*m_pBoundingBox)[3] = nullptr; // the model's corner record, not owned
    float m_fBoundingSphereRadius = 0.f;       // cm
    Vector3d m_pos;                            // copy of the world translation (cm)
    Matrix m_viewMatrix;                       // camera view x world, for drawing
    float m_fCameraDistance = 0.f;             // squared distance to the camera (cm^2)
};
