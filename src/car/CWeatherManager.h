// The race's precipitation: falling drops drawn as small textured triangles
// around the camera, drops on the screen drawn as fading sprite modules, an
// intensity that rises and falls slowly (a triangle wave of 8192 updates) and
// the clip distances the weather imposes. The scene owns one: Init and
// SetWeatherType at race load, Update every frame with the player's speed,
// Render and Render2DDecals when drawing. Game thread only; drawing needs the
// render core (g_pLib3D) and a current context.
#pragma once

#include <cstdint>

class Matrix;
class Scene;

class CWeatherManager
{
public:
    static constexpr int kDropTextureId = 40005;
    static constexpr int kMaxScreenDrops = 15; // records; at most 10 are shown
    static constexpr int kIntensityMin = 100;
    static constexpr int kIntensityMax = 4195;
    static constexpr int kDefaultPreset = 5; // render preset when the scene names none

    // Weather types.
    static constexpr int kClear = 0;
    static constexpr int kRain = 1;
    static constexpr int kSnow = 2;

    // One falling drop (16 bytes, render space: z up, cm).
    struct Drop
    {
        float x = 0.f;
        float y = 0.f;
        float z = 0.f;
        int8_t life = 0;  // updates left; a negative life respawns the drop
        int8_t stepX = 0; // cm per update
        int8_t stepY = 0;
        int8_t pad = 0;
    };
    // One drop's triangle: three vertices of x, y, z, u, v (60 bytes).
    struct DropVertices
    {
        float v[3][5] = {};
    };
    // One drop on the screen (8 bytes).
    struct ScreenDrop
    {
        int16_t x = 0; // screen pixels
        int16_t y = 0;
        int16_t alpha = 0; // 255 opaque; negative respawns it
        uint8_t module = 0;
        uint8_t pad = 0;
    };

    // Disabled, no arrays, drop count 0, the spawn box set.
    CWeatherManager();
    // Frees both arrays and releases the drop texture.
    ~CWeatherManager();
    CWeatherManager(const CWeatherManager&) = delete;
    CWeatherManager& operator=(const CWeatherManager&) = delete;

    // Drift angle and speed (targets and currents), count zero-filled drops
    // and their vertices (texture coordinates set), no screen drops, the
    // scene, and a reference on the drop texture (when a texture library
    // exists). 0; -1 when the arrays cannot be allocated: the manager then has
    // no drops and stays disabled whatever SetWeatherType asks. A second call
    // frees the previous arrays first.
    int Init(int count, int ignored, int angle, int speed);
    // 1 and 2: drop width, fall speed, enabled, the rain far clip; 0: disabled,
    // the normal far clip; for 0..2 the near clip 32. Other types change
    // nothing.
    void SetWeatherType(int type);
    // Enabled (only after a successful Init), no active drops, the intensity
    // cycle at a random point.
    void Enable();
    void Disable();
    // Only when enabled: intensity, active drops, screen drops for the
    // player's speed (km/h, clamped to -20..100) and the drift towards its
    // target.
    void Update(float speed);
    // Only when enabled: moves the active drops and draws them (when a render
    // core exists). camera is the camera-to-world matrix (render space,
    // CCamera::GetCameraMatrix) that respawned drops are placed with; preset
    // is the scene's current render preset, -1 for none (5).
    void Render(const Matrix& camera, int preset = -1);
    // Only when enabled: paints and fades the screen drops with the Game's
    // sprite 2 (snow) or 1 (other types).
    void Render2DDecals();
    // A new drop in the spawn box around the camera.
    void RespawnDrop(int i, const Matrix* camera);
    // A new screen drop somewhere on the screen.
    void RespawnDecal(int i);

    bool IsEnabled() const { return m_bEnabled != 0; }
    int GetWeatherType() const { return m_nWeatherType; }
    int GetIntensity() const { return m_nIntensity; }
    int GetActiveDrops() const { return m_nActiveDrops; }
    int GetScreenDrops() const { return m_nScreenDrops; }
    int GetDropCount() const { return m_nDrops; }
    const Drop* GetDrops() const { return m_pDrops; }
    const DropVertices* GetDropVertices() const { return m_pVertices; }
    const ScreenDrop* GetScreenDropRecords() const { return m_screenDrops; }

private:
    void FreeArrays();
    void IntensityFromCounter();

public:
    // --- data, in the documented order ---
    Scene* m_pScene = nullptr; // not owned
    int m_nDropTexture = kDropTextureId;
    uint8_t m_bEnabled = 0;
    int m_nDrops = 0;
    int m_nActiveDrops = 0;
    int m_nTargetDriftAngle = 0; // radians, as an integer
    int m_nTargetDriftSpeed = 0; // cm per update
    int m_nFallSpeed = 0;        // cm per update: 70 rain, 20 snow
    int m_nDriftAngle = 0;
    int m_nDriftSpeed = 0;
    int m_spawnMinX = -2000; // camera space (cm)
    int m_spawnMaxX = 2000;
    int m_spawnMinY = 0;
    int m_spawnMaxY = 2000;
    int m_spawnMinZ = -3000;
    int m_spawnMaxZ = 0;
    int m_nScreenDrops = 0; // 0..10
    ScreenDrop m_screenDrops[kMaxScreenDrops];
    Drop* m_pDrops = nullptr;            // owned, m_nDrops entries
    DropVertices* m_pVertices = nullptr; // owned, m_nDrops entries
    int m_nIntensityCounter = 0;
    int m_nIntensity = 0; // 100..4195 while enabled, 0 disabled
    int m_nWeatherType = kClear;
    int m_nDropHalfWidth = 0; // cm: 3 rain, 5 snow

private:
    int m_nTextureIndex = -1; // texture library entry holding a reference, -1 none
};

static_assert(sizeof(CWeatherManager::Drop) == 16, "a drop is a 16-byte record");
static_assert(sizeof(CWeatherManager::DropVertices) == 60, "a drop's triangle is 60 bytes");
static_assert(sizeof(CWeatherManager::ScreenDrop) == 8, "a screen drop is an 8-byte record");
