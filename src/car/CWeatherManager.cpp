/*
 * Runs the falling drops and the drops on the screen as two pools of records that are recycled
 * instead of being created and destroyed. Init must come first, because it allocates the falling
 * drops and switches the weather off; SetWeatherType then picks width, fall speed and clip
 * distances and turns the effect on. Update turns a counter into an intensity and from that
 * decides how many records of both pools are in use. Render and Render2DDecals move or fade the
 * records as they draw them, so the animation advances with the draw calls and not with Update.
 */
#include "car/CWeatherManager.h"

#include "Lib3D/Lib3D.h"
#include "Lib3D/Matrix.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Sprite.h"
#include "Lib3D/TexturesLibrary.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "career/DeviceConfig.h"
#include "game/Game.h"
#include "game/Random.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
constexpr int kIntensityPeriodBit = 4096; // the wave falls while this bit of the counter is set
constexpr int kIntensityMask = 4095;
constexpr int kCounterMin = 100;
constexpr int kCounterMax = 8291;
constexpr int kMaxShownScreenDrops = 10;
constexpr float kSpeedMin = -20.f; // km/h
constexpr float kSpeedMax = 100.f;
constexpr float kSpeedSpan = 120.f;
constexpr int kAngleStep = 16; // drift angle change per update
constexpr float kNearClip = 32.f;
constexpr int kRainHalfWidth = 3;
constexpr int kSnowHalfWidth = 5;
constexpr int kRainFall = 70;
constexpr int kSnowFall = 20;
constexpr float kTrailHeight = 20.f; // cm above the new position: the triangle's top
constexpr int kLifeMin = 20;
constexpr int kLifeMax = 30;
constexpr float kDropColour[4] = {0.8f, 0.8f, 0.8f, 1.f};
constexpr int kCullingOff = 0;
constexpr int kTextureFlags = 4;
constexpr int kSnowSprite = 2;
constexpr int kOtherSprite = 1;
constexpr int kSnowFade = 6;
constexpr int kOtherFade = 10;
constexpr int kScreenModules = 3; // modules 0..3
constexpr int kAlphaMin = 150;
constexpr int kSnowAlphaMax = 200;
constexpr int kOtherAlphaMax = 255;
constexpr int kOpaque = 255;
constexpr int kTransparencyShift = 16;
// The triangle's texture corners: (0, 0), (65532, 0), (32766, 65532) in 16.16.
constexpr float kFixedOne = 65536.f;
constexpr float kTexCoords[3][2] = {
    {0.f, 0.f}, {65532.f / kFixedOne, 0.f}, {32766.f / kFixedOne, 65532.f / kFixedOne}};

// Stops at the target and does not overshoot: from 0 towards 10 with step 16 the result is 10.
int MoveTowards(int value, int target, int step)
{
    if (value < target)
        return std::min(value + step, target);
    if (value > target)
        return std::max(value - step, target);
    return value;
}
} // namespace

CWeatherManager::CWeatherManager() = default;

CWeatherManager::~CWeatherManager()
{
    FreeArrays();
    // The reference is given back only when Init obtained one and the texture library still
    // exists.
    if (m_nTextureIndex >= 0 && g_pTexLib)
        g_pTexLib->FreeTextureIdx(m_nTextureIndex);
}

void CWeatherManager::FreeArrays()
{
    delete[] m_pDrops;
    delete[] m_pVertices;
    // Null pointers let Init or the destructor call this again without deleting twice, and a null
    // m_pDrops is what Enable and Render test.
    m_pDrops = nullptr;
    m_pVertices = nullptr;
    m_nDrops = 0;
    m_nActiveDrops = 0;
}

int CWeatherManager::Init(int count, int /*ignored*/, int angle, int speed)
{
    // Targets and currents start equal, so the drift holds still until a target is changed.
    m_nTargetDriftAngle = m_nDriftAngle = angle;
    m_nTargetDriftSpeed = m_nDriftSpeed = speed;
    FreeArrays();
    m_bEnabled = 0;
    m_nScreenDrops = 0;
    for (ScreenDrop& d : m_screenDrops)
        d = ScreenDrop();
    m_pScene = g_pMainGameClass ? g_pMainGameClass->m_pScene : nullptr;
    // The index stays set after a successful load, so a second Init takes no second reference. A
    // texture that does not load does not fail Init: the index stays -1 and a later Init tries
    // again.
    if (g_pTexLib && m_nTextureIndex < 0)
    {
        const int index = g_pTexLib->GetTexIdx(m_nDropTexture);
        const bool flush = g_pMainGameClass && g_pMainGameClass->m_bFlushTexturesToVRam;
        if (index >= 0 && g_pTexLib->LoadTextureIdx(index, flush, kTextureFlags) == 0)
            m_nTextureIndex = index;
    }
    if (count < 0)
        count = 0;
    // A count of 0 still yields non-null arrays, so Init succeeds with no drops. The records start
    // zeroed, and a life of 0 makes a drop respawn during its first Render.
    m_pDrops = new (std::nothrow) Drop[static_cast<size_t>(count)]();
    m_pVertices = new (std::nothrow) DropVertices[static_cast<size_t>(count)]();
    if (!m_pDrops || !m_pVertices)
    {
        appPrint("Weather: no memory for %d drops", count);
        FreeArrays();
        return -1;
    }
    m_nDrops = count;
    for (int i = 0; i < m_nDrops; ++i)
    {
        // The texture corners are the same for every drop, and Render writes only elements 0 to 2
        // of a vertex, so setting them once is enough.
        for (int k = 0; k < 3; ++k)
        {
            m_pVertices[i].v[k][3] = kTexCoords[k][0];
            m_pVertices[i].v[k][4] = kTexCoords[k][1];
        }
    }
    return 0;
}

void CWeatherManager::SetWeatherType(int type)
{
    float farClip = 0.f;
    switch (type)
    {
    case kRain:
        m_nDropHalfWidth = kRainHalfWidth;
        m_nFallSpeed = kRainFall;
        // Without drop arrays this leaves the weather disabled, yet the type, the sizes and the
        // clip distances are still set.
        Enable();
        farClip = DeviceConfig::s_FarClipRain;
        break;
    case kSnow:
        m_nDropHalfWidth = kSnowHalfWidth;
        m_nFallSpeed = kSnowFall;
        Enable();
        farClip = DeviceConfig::s_FarClipRain;
        break;
    case kClear:
        Disable();
        farClip = DeviceConfig::s_FarClip;
        break;
    default:
        return;
    }
    m_nWeatherType = type;
    if (g_pLib3D)
    {
        g_pLib3D->SetNearClip(kNearClip);
        g_pLib3D->SetFarClip(farClip);
    }
}

void CWeatherManager::IntensityFromCounter()
{
    // The low 12 bits rise for 4096 counts and are mirrored for the next 4096. Counters 4095 and
    // 4096 both give 4195, and 8191 and 8192 both give 100, so the wave has no jump at either
    // turn.
    int b = m_nIntensityCounter & kIntensityMask;
    if (m_nIntensityCounter & kIntensityPeriodBit)
        b = kIntensityMask - b;
    m_nIntensity = b + kIntensityMin;
}

void CWeatherManager::Enable()
{
    // Without the drop arrays (a failed Init) there is nothing to draw.
    if (!m_pDrops)
        return;
    m_bEnabled = 1;
    m_nActiveDrops = 0;
    // The bounds span 8192 values, one full period, so the weather can start at any point of the
    // wave, rising or falling.
    m_nIntensityCounter = getRand(kCounterMin, kCounterMax);
    IntensityFromCounter();
}

void CWeatherManager::Disable()
{
    // The drop counts keep their old values; Render and Render2DDecals test m_bEnabled before
    // using them.
    m_nIntensityCounter = 0;
    m_bEnabled = 0;
    m_nIntensity = 0;
}

void CWeatherManager::Update(float speed)
{
    if (!m_bEnabled)
        return;
    ++m_nIntensityCounter;
    IntensityFromCounter();
    // Multiplying before dividing keeps the precision: 500 drops at intensity 2000 give 1000000 /
    // 4195 = 238. The product fits a 32-bit int up to about 511,000 drops.
    m_nActiveDrops = m_nDrops * m_nIntensity / kIntensityMax;
    const float v = std::clamp(speed, kSpeedMin, kSpeedMax);
    // The intensity's share of the 10 drops is cut to a whole number before the speed scales it.
    // Intensity 2000 gives 4, and at 40 km/h 4 * 60 / 120 leaves 2 drops; at -20 km/h or slower
    // none show.
    const int shown =
        static_cast<int>(static_cast<float>(m_nIntensity * kMaxShownScreenDrops / kIntensityMax) *
                         (v - kSpeedMin) / kSpeedSpan);
    m_nScreenDrops = std::clamp(shown, 0, kMaxShownScreenDrops);
    m_nDriftSpeed = MoveTowards(m_nDriftSpeed, m_nTargetDriftSpeed, 1);
    m_nDriftAngle = MoveTowards(m_nDriftAngle, m_nTargetDriftAngle, kAngleStep);
}

void CWeatherManager::RespawnDrop(int i, const Matrix* camera)
{
    if (i < 0 || i >= m_nDrops)
        return;
    Drop& d = m_pDrops[i];
    float p[3] = {static_cast<float>(getRand(m_spawnMinX, m_spawnMaxX)),
                  static_cast<float>(getRand(m_spawnMinY, m_spawnMaxY)),
                  static_cast<float>(getRand(m_spawnMinZ, m_spawnMaxZ))};
    d.life = static_cast<int8_t>(getRand(kLifeMin, kLifeMax));
    // The point was picked in camera space and is moved to the world here, so the drop then stays
    // behind as the camera moves on. With no camera it keeps its box coordinates.
    if (camera)
        camera->TransformVector(p);
    d.x = p[0];
    d.y = p[1];
    d.z = p[2];
    // The step is fixed until the drop respawns, so a change of drift reaches the falling drops
    // one by one.
    const float a = static_cast<float>(m_nDriftAngle);
    d.stepX = static_cast<int8_t>(static_cast<int>(std::trunc(std::cos(a))) * m_nDriftSpeed);
    d.stepY = static_cast<int8_t>(static_cast<int>(std::trunc(std::sin(a))) * m_nDriftSpeed);
}

void CWeatherManager::Render(const Matrix& camera, int preset)
{
    if (!m_bEnabled || !m_pDrops)
        return;
    if (g_pLib3D && g_pLib3D->m_pShaderMgr)
        g_pLib3D->m_pShaderMgr->SetShader(preset >= 0 ? preset : kDefaultPreset);
    const Matrix m = camera;
    const float a = static_cast<float>(m_nDriftAngle);
    const float dx = std::trunc(std::cos(a)) * static_cast<float>(m_nDropHalfWidth);
    const float dy = std::trunc(std::sin(a)) * static_cast<float>(m_nDropHalfWidth);
    const int active = std::clamp(m_nActiveDrops, 0, m_nDrops);
    for (int i = 0; i < active; ++i)
    {
        Drop& d = m_pDrops[i];
        float(&v)[3][5] = m_pVertices[i].v;
        // The apex uses the position before this step and the two base corners the position after
        // it, so the triangle covers the path fallen. A rain drop at z 100 gets its apex at 120
        // and its base at 30.
        v[2][0] = d.x;
        v[2][1] = d.y;
        v[2][2] = d.z + kTrailHeight;
        const float nx = std::trunc(d.x + d.stepX);
        const float ny = std::trunc(d.y + d.stepY);
        const float nz = std::trunc(d.z - static_cast<float>(m_nFallSpeed));
        v[0][0] = nx - dx;
        v[0][1] = ny - dy;
        v[0][2] = nz;
        v[1][0] = nx + dx;
        v[1][1] = ny + dy;
        v[1][2] = nz;
        d.x = nx;
        d.y = ny;
        d.z = nz;
        // A life of 20 lasts 21 calls, since the respawn waits for a negative value. The triangle
        // already written still shows the old fall; the new position is first drawn by the next
        // call.
        if (--d.life < 0)
            RespawnDrop(i, &m);
    }
    if (!g_pLib3D)
        return;
    Lib3D& core = *g_pLib3D;
    Texture* texture = nullptr;
    if (g_pTexLib)
    {
        if (Texture** slot = g_pTexLib->GetTextureType(static_cast<unsigned short>(m_nDropTexture)))
            texture = *slot;
    }
    core.EnableTexMap(0, texture, 0);
    core.SetCulling(kCullingOff);
    core.DrawTexturedTriangles(&m_pVertices[0].v[0][0], active * 3, kDropColour);
}

void CWeatherManager::RespawnDecal(int i)
{
    if (i < 0 || i >= kMaxScreenDrops)
        return;
    ScreenDrop& d = m_screenDrops[i];
    d.x = static_cast<int16_t>(getRand(0, OS_SCREEN_W));
    d.y = static_cast<int16_t>(getRand(0, OS_SCREEN_H));
    d.module = static_cast<uint8_t>(getRand(0, kScreenModules));
    // Snow starts fainter, at 200 at most, and fades by 6 a call against 10, so it stays longer:
    // from 200 it takes 34 calls to go negative, while another drop takes 26 from 255.
    d.alpha =
        static_cast<int16_t>(getRand(kAlphaMin, m_nWeatherType == kSnow ? kSnowAlphaMax : kOtherAlphaMax));
}

void CWeatherManager::Render2DDecals()
{
    if (!m_bEnabled)
        return;
    const int fade = m_nWeatherType == kSnow ? kSnowFade : kOtherFade;
    const int index = m_nWeatherType == kSnow ? kSnowSprite : kOtherSprite;
    Sprite* sprite =
        (g_pMainGameClass && g_pMainGameClass->m_pSprites) ? g_pMainGameClass->m_pSprites[index] : nullptr;
    const int shown = std::clamp(m_nScreenDrops, 0, kMaxShownScreenDrops);
    for (int i = 0; i < shown; ++i)
    {
        ScreenDrop& d = m_screenDrops[i];
        if (sprite)
        {
            // PaintModule is given transparency, the reverse of alpha, in bits 16 to 23: alpha 200
            // becomes 55, passed as 0x370000.
            const unsigned transparency = static_cast<unsigned>(std::clamp(kOpaque - d.alpha, 0, kOpaque));
            sprite->PaintModule(d.module, d.x, d.y, 0, 0, transparency << kTransparencyShift);
        }
        // Fading goes on without a sprite too. A fresh record has alpha 0, so it is painted fully
        // transparent once and then gets its first random place.
        d.alpha = static_cast<int16_t>(d.alpha - fade);
        if (d.alpha < 0)
            RespawnDecal(i);
    }
}
