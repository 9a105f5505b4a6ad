// The track map of the race HUD: the track's minimap sprite with a dot for
// every car still in the race (the player's own dot drawn last) and one for the
// ghost car. Frame 0 of the sprite holds the picture (module 0) and two
// reference points (modules 1 and 2: the world origin and the world point at
// the extent); frame 1 is an opponent's dot, frame 2 the player's.
#pragma once

#include "Lib3D/Vector2d.h"
#include "Lib3D/Vector3d.h"

class BaseFile;
class CCarBase;
class CMap;
class Game;
class SceneObject;
class Sprite;

class CMiniMap
{
public:
    static constexpr int kMapFrame = 0;
    static constexpr int kOpponentFrame = 1;
    static constexpr int kPlayerFrame = 2;
    static constexpr int kPictureModule = 0;
    static constexpr int kOriginModule = 1;
    static constexpr int kExtentModule = 2;
    static constexpr int kFitNone = -1; // a box width or height that keeps the natural size

    CMiniMap();
    // Deletes the sprite.
    ~CMiniMap();
    CMiniMap(const CMiniMap&) = delete;
    CMiniMap& operator=(const CMiniMap&) = delete;

    // Loads the track's minimap record (g_pTrackManager) into a new sprite,
    // closes the record and scales from (extent.x, extent.z). The map is not
    // used. A missing record leaves an empty sprite that draws nothing; the
    // result is 0, or the sprite loader's code for a record that does not load.
    int Init(int track, CMap* map, Vector3d extent);
    // The same from a record at the file's position (the file stays the caller's).
    int Init(BaseFile* file, Vector3d extent);
    // Origin from frame 0 module 1, scales |(module 2 - origin) / extent| per
    // axis (0 for an extent component of 0). 1 when scale x came out 0 and took
    // scale y's value, else 0. A sprite without the three reference modules
    // keeps the scales as they are (failed check).
    int Rescale(Vector2d extent);
    // Draws the map into the box (w or h of -1: natural size at (x, y);
    // otherwise fitted and centred along the axis with room to spare), the
    // ghost's dot (its world matrix is in the track frame; null none) and the
    // dots of the cars from the last to the first, skipping cars out of the
    // race. Nothing is drawn without the map frame and both dot frames.
    void Render(CCarBase** cars, int count, const SceneObject* ghost, int x, int y, int w, int h);
    void Render(CCarBase** cars, int count, int x, int y, int w, int h);

    // The sprite has frames 0..2 and frame 0 its three modules.
    bool IsUsable() const;
    Sprite* GetSprite() const { return m_pSprite; }
    Game* GetGame() const { return m_pGame; }
    float GetScaleX() const { return m_fScaleX; }
    float GetScaleY() const { return m_fScaleY; }
    float GetOriginX() const { return m_fOriginX; }
    float GetOriginY() const { return m_fOriginY; }

private:
    Sprite* m_pSprite = nullptr; // owned; null until Init
    Game* m_pGame = nullptr;     // g_pMainGameClass at construction; not used by the drawing
    float m_fScaleX = 0.f;       // map pixels per world unit along x, never negative
    float m_fScaleY = 0.f;       // along the second map axis
    float m_fOriginX = 0.f;      // map position of world coordinate 0
    float m_fOriginY = 0.f;
};
