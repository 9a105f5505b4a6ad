// What a static render group needs of one static scene object: its type, its
// detail-level meshes, its matrix, its camera distance for the depth sort, and
// for animated objects their own drawing. The scene's static objects implement
// it; they own their render items and keep the head of each model's list.
#pragma once

#include "Lib3D/StaticRenderItem.h"

#include <memory>

class StaticMeshSource;
struct Matrix;

class StaticRenderObject
{
public:
    static constexpr int kMaxModels = 4;    // detail levels
    static constexpr int kTypeFrontRow = 1; // its items go to row 0
    static constexpr int kTypeAnimated = 4; // drawn by itself, never copied

    virtual ~StaticRenderObject() = default;

    virtual int GetObjType() = 0;
    // Detail-level models with meshes, 0..kMaxModels; 0: the group skips the object.
    virtual int GetModelCount() = 0;
    virtual StaticMeshSource* GetModelMesh(int model) = 0; // null: the model has no mesh
    virtual const Matrix* GetMatrix() = 0;                 // object to world; null = identity
    // Squared distance to the camera (cm^2), computed by the object each frame.
    virtual float GetCameraDistance() = 0;
    // Animated objects only: whether the animation manager reports alpha.
    virtual bool HasAlpha() = 0;
    // Animated objects only: draws the object through its animation manager,
    // with the modelview it sets up itself.
    virtual void RenderSelf() = 0;

    // The object's render items, made by StaticRenderGroup::FillVBOBuffer
    // (which replaces any earlier ones); their index pointers lead into the
    // group's index array, so they are drawn only while that group lives.
    std::unique_ptr<StaticRenderItem[]> m_pItems;
    int m_nItems = 0;
    // Head of each model's list of items (linked by next in model); null: none.
    StaticRenderItem* m_pModelItems[kMaxModels] = {};
};
