// The scene's particle effects: every emitter group, the per-(texture, blend
// mode) vertex buffers their quads go into, the step that advances everything
// (every 100 ms of game time, from the race director) and the draw of the
// buffers (every frame). The scene owns the one instance; game thread only.
#pragma once

#include "Lib3D/Vector3d.h"

#include <memory>
#include <vector>

class ParticleEmitterGroup;
class ParticleRenderGroup;
class SceneObject;
struct ParticleParameters;

class ParticleManager
{
public:
    static constexpr int kInitialGroups = 100;
    static constexpr int kInitialRenderGroups = 100;
    static constexpr int kPresetAdditive = 35; // blend mode 1
    static constexpr int kPresetDefault = 15;  // any other blend mode
    static constexpr int kBlendAdditive = 1;

    // Becomes _this.
    ParticleManager();
    // Deletes every remaining group and the render groups; _this becomes null
    // when it was this instance.
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // A new group for a particle-system id, attached to object (not owned) at
    // placeholder (-1 none), with its emitters loaded; appended and returned
    // (the manager owns it until RemoveEmitter). Null when it cannot be allocated.
    ParticleEmitterGroup* AddEmitter(int id, SceneObject* object, int placeholder);
    // The same at a fixed position, unattached.
    ParticleEmitterGroup* AddEmitter(int id, Vector3d pos);
    // A one-emitter group from a parameter set (copied; null gives a group
    // without emitters) at a fixed position.
    ParticleEmitterGroup* AddEmitter(ParticleParameters* params, Vector3d pos);
    // Takes the group out of the list; the caller deletes it. Unknown groups
    // change nothing.
    void RemoveEmitter(ParticleEmitterGroup* group);
    // Every group and emitter attached to object is detached (placeholder -1);
    // a detached group stays where the object last put its first emitter. The
    // scene objects call it when they go.
    void DetachObject(const SceneObject* object);

    // Assigns every emitter to the first render group of its texture id and
    // blend mode (a new one when none matches) and allocates the buffers. Call
    // it once every emitter of the scene exists; a second call starts over.
    void SetupRenderGroups();
    // Every emitter's render-group index becomes -1 and the render groups are deleted.
    void CleanRenderGroups();

    // One step (nothing without groups): empties the render groups, then steps
    // every emitter of every group at the group's intensity from the group's
    // position and direction. A group without emitters is marked not alive.
    void Update();
    // Draws the render groups with the current modelview (nothing without
    // groups). Leaves culling at 1 and the fog as the render core's settings
    // say; counts draw calls, vertices and polygons into g_pLib3D.
    void Render();

    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    ParticleEmitterGroup* GetGroup(int i) const; // null outside 0 .. count - 1
    int GetRenderGroupCount() const { return static_cast<int>(m_renderGroups.size()); }
    ParticleRenderGroup* GetRenderGroup(int i) const; // null outside 0 .. count - 1
    int GetStatistic() const { return m_nStatistic; }

    // The instance constructed last; null after its destruction.
    static ParticleManager* _this;

private:
    ParticleEmitterGroup* Append(ParticleEmitterGroup* group);

    std::vector<ParticleEmitterGroup*> m_groups;                      // owned until RemoveEmitter
    std::vector<std::unique_ptr<ParticleRenderGroup>> m_renderGroups; // owned
    int m_nStatistic = 0; // vertices x 6 / 4 summed over the render groups of the last Render
};
