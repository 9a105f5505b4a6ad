// The visual model of one car: its animated mesh (a private copy of the car's
// object), the level of detail, the paint, the environment-map reflection and
// the ambient tint, the wheel pivots (steering, spin, suspension), the particle
// emitters (exhaust fire, tyre smoke, dust, sparks) and the tyre-mark trails,
// and the draw passes of the race and of the garage screens. The race scene
// makes one per car while it loads; the menus' car previews use it too. Game
// thread only; every drawing operation needs a current GL context.
#pragma once

#include "Lib3D/Matrix.h"
#include "Lib3D/OverlayColor.h"
#include "Lib3D/Vector3d.h"
#include "scene/SceneObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class AniMgr_v4;
class AniObj_v4;
class CCarBase;
class CTrail;
class ParticleEmitterGroup;
class ParticleManager;
struct ReflectionSet;
struct TextureData;

// Set by the scene loader while it reads a level (and builds its car models);
// the car models then make the opponents' paint at half size. Game thread only.
extern bool bIsLoadingScene;

class CarSceneObject : public SceneObject
{
public:
    static constexpr int kWheels = 4;
    static constexpr int kLevels = 6;    // detail levels 0..5
    static constexpr int kHiddenLOD = 6; // not visible this frame
    static constexpr int kCorners = 8;

    // Role flags (m_nRoleFlags).
    static constexpr uint32_t kRolePlayer = 0x1;   // the player's car, or the car of a menu
    static constexpr uint32_t kRoleMenuLOD0 = 0x2; // menus: fixed level 0, no extra meshes
    static constexpr uint32_t kRoleGhost = 0x4;    // the time-attack ghost
    static constexpr uint32_t kRoleMenuLOD1 = 0x8; // menus: fixed level 1

    // Texture ids.
    static constexpr int kDefaultReflectionTexture = 20805;
    static constexpr int kSecondReflectionTexture = 20701;
    static constexpr int kThirdReflectionTexture = 20700;
    static constexpr int kPaintedBodyTextureBase = 20980;    // + colour slot
    static constexpr int kPaintedSpoilerTextureBase = 61980; // + colour slot
    static constexpr int kPaintTextureFlags = 6;

    // Particle systems.
    static constexpr int kFireParticles = 30801;
    static constexpr int kFirePlaceholders = 2;  // exhausts, placeholders 0 and 1
    static constexpr int kWheelPlaceholder0 = 2; // tyre contact of wheel w is placeholder 2 + w
    static constexpr int kHoodPlaceholder = 6;   // the hood camera's eye point
    static constexpr int kFullIntensity = 100;

    // Fixed mesh indices of a car object; a model that lacks one skips it.
    static constexpr int kMeshBody0 = 0;
    static constexpr int kMeshBody1 = 1;
    static constexpr int kMeshBody3 = 2;
    static constexpr int kMeshBody4 = 3;
    static constexpr int kMeshLower = 4;       // 4..7
    static constexpr int kMeshWheelPlanes = 8; // 8..11
    static constexpr int kMeshFrontWheels = 12;
    static constexpr int kMeshShadow = 13;
    static constexpr int kMeshRearWheels = 15;
    static constexpr int kMeshBrakeLights = 16;
    static constexpr int kMeshReverseLights = 17;
    static constexpr int kMeshHeadLights = 18; // 18 and 19
    static constexpr int kMeshFrontBlur = 20;
    static constexpr int kMeshRearBlur = 21;
    static constexpr int kMeshDetail = 22;       // 22..23
    static constexpr int kMeshLower0 = 24;       // 24..27, level 0
    static constexpr int kMeshWheelPlanes0 = 28; // 28..31, level 0
    static constexpr int kMeshHood = 35;
    static constexpr int kMeshExtra = 37;

    // Render presets of the passes.
    static constexpr int kPresetLower = 1;
    static constexpr int kPresetWheelPlanes = 5;
    static constexpr int kPresetGlass = 9;
    static constexpr int kPresetHeadLights = 10;
    static constexpr int kPresetShadowAlpha = 19;
    static constexpr int kPresetShadow = 20;
    static constexpr int kPresetReflected = 22;
    static constexpr int kPresetBody = 23;
    static constexpr int kPresetBodyTinted = 24;
    static constexpr int kPresetGhost = 26;
    static constexpr int kPresetWhiteA = 31;
    static constexpr int kPresetMenuParts = 32;
    static constexpr int kPresetGlass0 = 33;

    // Car flags the passes read (CCarBase::m_nFlags).
    static constexpr uint32_t kFlagBrakeLights = 0x1;
    static constexpr uint32_t kFlagHeadLights = 0x2;
    static constexpr uint32_t kFlagReverseLights = 0x20000;

    // Defaults of the paint's third triplet.
    static constexpr unsigned char kDefaultThirdTriplet[3] = {137, 171, 183};

    // An empty model: no meshes, level 1, reflection 20805, alpha 1. Neither
    // argument is stored.
    CarSceneObject(int model, int index);
    // Returns the trails to pool 0, removes and deletes the emitter groups,
    // deletes the mesh managers and the box, releases the painted textures,
    // the model object and every kept texture record.
    ~CarSceneObject() override;

    // --- SceneObject ---
    // Loads car object modelId (a private copy) under bIsLoadingCar with its
    // manager; the bounding box, the transparency, the body texture; in a race
    // scene (a particle manager exists) the emitters; then keeps the body and
    // overlay texture records for the paint. 0; -1 (failed check) when the
    // object is missing or has no manager; the previous model is gone either way.
    int Load(int modelId) override;
    void Render(unsigned flags) override;
    void RenderMeshRange(int first, int last, unsigned flags) override;
    // Before a context loss is repaired: the GL objects are released, never
    // deleted (the context that made them is gone).
    void UnbindObject() override;
    // In the new context: both painted textures are built again from the kept
    // records and the mesh's GL buffers are made and filled again.
    void BindObject() override;
    bool IsVisible() override { return m_bVisible != 0 && m_nLOD < kHiddenLOD; }
    // Stores a changed level and marks the reflection set-up pending.
    void SetLOD(int level) override;

    // --- per frame ---
    using SceneObject::Update; // the culling's distance update
    // Visible: view matrix, animation, camera distance, level, emitter
    // intensities, the world positions of pivots 10, 11, 8, 9. Not visible:
    // level 6.
    void Update(bool inRace, float lodScale);
    void UpdateLOD(bool inRace, float lodScale);
    // Effect intensities from the car (dt = the Game's frame time).
    void UpdateParamsFromCar(CCarBase* car);
    // Tyre marks of the four wheels; burnout: the rear wheels mark at full
    // strength. A wheel whose trail the pool cannot give marks nothing.
    void UpdateCarTireTrails(CCarBase* car, float speed, int, int burnout);
    // Mesh pose with the wheel pivots: steer / steerDiv turns the front
    // wheels, speed's sign the spin direction; without wheel animation only
    // the pivots from 4 on follow the animation.
    void ComputePivotsCar(float speed, float steer, float steerDiv, bool wheelAnimation);
    // Spherical environment coordinates of the body mesh (-1: the level's); a
    // model without an object has none to set up (the mark is settled).
    void UpdateReflectionCoordinates(int mesh);
    // Moves the ambient tint towards its target (faster with speed) and hands
    // it to the car presets.
    void UpdateCarAmbientColor(float speed);
    // Target ambient colour (0..1 each); keepCurrent 0 sets the current one too.
    void SetCarAmbientColor(float r, float g, float b, int keepCurrent);
    // The speed (km/h) and angles (pitch, yaw, roll, rad) of the car's last
    // vehicle step.
    void SetCarMotion(float speed, const Vector3d& angles);

    void SetCarAlphaLevel(float alpha) { m_fAlpha = alpha; }
    float GetCarAlphaLevel() const { return m_fAlpha; }
    void ResetCarAlphaLevel() { m_fAlpha = 1.f; }

    // For an id > 0 other than the current one: the meshes' materials switch
    // from the current reflection texture to id, which becomes current; the
    // other two ids are stored when > 0.
    void SetCarReflectionTextureID(int id, int second, int third);
    void SetCarReflectionTextureID(const ReflectionSet& set);
    // Paints the car with colour (slot 0..12, the painted texture id is slot +
    // 20980): in place when the body already wears that id, else a new tinted
    // texture replaces the old one in the materials. 1 when a spoiler exists,
    // else 0; -1 (failed check) without the kept texture records.
    int LoadColor(int slot, OVERLAY_COLOR* colour);
    // Texture id of the last group over all meshes whose material preset is 22
    // or 30 (spoiler: 22); -1 none.
    int GetCarBodyTextureID();
    int GetCarSpoilerTextureID();
    // Empties the four tyre trails (race restart).
    void ResetCarTireTrails();

    // --- passes ---
    void RenderCar(const Vector3d& light, int, float speed, float steer, float steerDiv, uint32_t carFlags,
                   bool reflected);
    void RenderCarTransparentObjects(const Vector3d& light, int, float speed, float steer, float steerDiv,
                                     uint32_t carFlags);
    void RenderCarWheelPlanes(int, float speed, float steer);
    void RenderCarShadow(const Vector3d& light, uint32_t carFlags, bool noProjection, bool pose);
    void RenderCarShadowHuman(const Vector3d& light);
    void RenderGhostCar(const Vector3d& light, int, float speed, float steer, float steerDiv,
                        uint32_t carFlags);
    void RenderCarHood(float speed);
    void RenderCarFloorReflection();

    void FreeAnimMgrs();
    void LoadSpoiler(int) {}
    void FreeTextureData() {}
    void InitCarShadowHuman() {}
    void RenderBoundingBox() {}

    // --- further operations ---
    void ForcedComputeCarPivot();
    // Wheel spin by distance (cm): front / 36.4, rear / 34.6.
    void UpdateRotationAngles(float distance, float, float);
    // The light direction in the space of pivot `pivot`, as 0.5 + 0.5 n.
    Vector3d ComputeDOT3Light(int pivot, Vector3d light);
    void ComputePivotsCarSpoiler();

    // --- queries ---
    int GetLOD() const { return m_nLOD; }
    AniMgr_v4* GetCarMgr() const { return m_pCarMgr.get(); }
    AniObj_v4* GetCarObject() const { return m_pCarObj; }
    // The hood camera's eye point of the model (model axes, cm: x across, -y
    // ahead, z up): the offset of placeholder kHoodPlaceholder. False, point
    // unchanged, for a model without one.
    bool GetHoodPoint(float (&point)[3]) const;
    int GetMeshCount() const;
    int GetPivotCount() const;
    const float (*GetCorners() const)[3] { return m_corners; }
    CTrail* GetTireTrail(int wheel) const
    {
        return wheel >= 0 && wheel < kWheels ? m_trails[wheel] : nullptr;
    }
    int GetPaintedBodyTextureID() const { return m_nPaintedBodyTexture; }
    int GetReflectionTextureID() const { return m_nReflectionTexture; }
    // The second and third reflection texture ids.
    const int* GetFurtherReflectionTextureIDs() const { return m_reflectionIds; }
    const float* GetAmbientColor() const { return m_ambient; } // current r, g, b
    bool HasAlpha() const { return m_bHasAlpha; }
    bool IsReflectionSetupPending() const { return m_bReflectionPending; }
    // Marks the reflection coordinates for a new set-up (camera view change).
    void RefreshReflectionMeshList() { m_bReflectionPending = true; }

    // --- effect state (read by tests and the HUD) ---
    int m_nBackfireTimer = 0;                                   // ms until the next backfire may come
    int m_nFireIntensity = 0;                                   // 0..100
    int m_smokeIntensity[kWheels] = {};                         // 0..100 per wheel
    int m_dustIntensity[kWheels] = {};                          // 0..100 per wheel
    int m_nSparkIntensity = 0;                                  // 0..100
    Vector3d m_sparkPos;                                        // track frame (cm)
    ParticleEmitterGroup* m_fireGroups[kFirePlaceholders] = {}; // owned (removed from the manager), null none
    ParticleEmitterGroup* m_smokeGroups[kWheels] = {};
    ParticleEmitterGroup* m_dustGroups[kWheels] = {};
    ParticleEmitterGroup* m_sparkGroup = nullptr;

    // --- placement, written by the scene ---
    uint32_t m_nRoleFlags = 0;
    float m_fPitch = 0.f;             // display pitch, rad
    float m_fRoll = 0.f;              // display roll, rad
    float m_fHeading = 0.f;           // display yaw, rad
    float m_suspension[kWheels] = {}; // wheel lift, cm
    int m_nOrderDistance = 0;         // the scene's wrap-around distance-order gap to the player's car
    float m_fLightAngle = 0.f;        // rad, the first light's direction in the ground plane
    float m_fViewYaw = 0.f;           // the race camera's follow view yaw (rad)
    float m_fCarSpeed = 0.f;          // km/h of the last vehicle step
    Vector3d m_carAngles;             // pitch, yaw, roll of the last vehicle step (rad)
    Matrix m_shadowMatrix;            // camera view x ground matrix: the shadow's modelview
    Matrix m_groundMatrix;            // the car's ground matrix (track frame), kept for the shadow
    int m_nSceneCameraView =
        0;               // the race camera's view, written by the scene each frame (1 interior, 3 front)
    float m_fTurn = 0.f; // menus: turntable angle the level of detail reads (rad)
    float m_fSize = 0.f; // menus: size value the level of detail reads
    Vector3d m_wheelPivotPos[kWheels]; // world positions of pivots 10, 11, 8, 9

private:
    // The meshes [first, last) of the car manager with the view matrix loaded
    // and preset forced (-1: the groups' own), after the pose was computed.
    void DrawMeshes(int first, int last, int preset);
    void DrawMesh(int mesh, int preset) { DrawMeshes(mesh, mesh + 1, preset); }
    bool HasMesh(int mesh) const { return mesh >= 0 && mesh < GetMeshCount(); }
    bool HasPivot(int pivot) const { return pivot >= 0 && pivot < GetPivotCount(); }
    void BeginDraw();
    void EndDraw();
    void RenderWheels(uint32_t wheelBlur);
    void RenderLowerParts();
    void AddEmitters();
    void RemoveEmitters();
    void ReleaseTrails();
    void ReleaseModel();
    void ReleasePaint();
    // Texture id of the last group of material preset a or b, -1 none.
    int LastGroupTexture(int presetA, int presetB) const;
    // Tints (or re-tints) the painted texture `id` from the kept records.
    bool Tint(int id, bool modify, TextureData* base, TextureData* mask, std::vector<uint8_t>& work);
    // The texture library's entry of id is held once by this model.
    void HoldTexture(int id);
    void ReleaseTexture(int id);
    float ReflectionScroll() const;

    std::unique_ptr<AniMgr_v4> m_pCarMgr;     // owned; null before a load
    std::unique_ptr<AniMgr_v4> m_pSpoilerMgr; // owned; never loaded in this build (LoadSpoiler does nothing)
    AniObj_v4* m_pCarObj = nullptr;           // the private copy; released through the object library
    int m_nCarObjIndex = -1;                  // object-library index of the private copy, -1 none
    float m_corners[kCorners][3] = {};        // bounding box, object space (cm)
    bool m_bHasBox = false;
    bool m_bHasAlpha = false;

    int m_nReflectionTexture = kDefaultReflectionTexture;
    int m_reflectionIds[2] = {kSecondReflectionTexture, kThirdReflectionTexture};
    int m_nBodyTexture = -1;
    int m_nSpoilerTexture = -1;
    int m_nPaintedBodyTexture = -1;              // -1 none
    int m_nPaintedSpoilerTexture = -1;           // -1 none
    std::unique_ptr<TextureData> m_pBodyMask;    // record of the body texture
    std::unique_ptr<TextureData> m_pBodyOverlay; // record of the id after it
    std::vector<uint8_t> m_bodyWork;             // tinted pixels, the mask's size
    std::unique_ptr<TextureData> m_pSpoilerMask;
    std::unique_ptr<TextureData> m_pSpoilerOverlay;
    std::vector<uint8_t> m_spoilerWork;
    std::vector<int> m_heldTextures; // texture library entries this model holds once each
    OVERLAY_COLOR m_color;
    int m_nColorSlot = -1;

    int m_nLOD = 1;
    bool m_bReflectionPending = true;
    int m_nReflectionCountdown = 0; // updates left before the reflection coordinates are set up

    float m_targetAmbient[3] = {1.f, 1.f, 1.f};
    float m_ambient[3] = {1.f, 1.f, 1.f};
    float m_fAlpha = 1.f;

    std::vector<Matrix> m_restMatrices; // per global pivot, relative to pivot 0; empty until first use
    float m_wheelSpin[2] = {};          // front, rear spin angle (rad)
    Vector3d m_prevWorldPos;
    bool m_bHasPrevPos = false;
    CTrail* m_trails[kWheels] = {};          // from trail pool 0, null none
    ParticleManager* m_pParticles = nullptr; // the manager the emitter groups were added to; not owned
};
