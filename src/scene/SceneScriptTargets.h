// What the scene's track-script functions hand to the car models. The scene
// holds one (not owned); without it the reflection textures are only kept in
// the scene's tables.
#pragma once

struct ReflectionSet;

class SceneScriptTargets
{
public:
    virtual ~SceneScriptTargets() = default;

    // The model of car index `car` shows the zone's reflection textures
    // (CarSceneObject::SetCarReflectionTextureID).
    virtual void SetCarReflectionTextureID(int car, const ReflectionSet& set) = 0;
    // Every car model's reflection mesh list is rebuilt (Scene::RefreshReflectionMeshList).
    virtual void RefreshReflectionMeshList() = 0;
};
