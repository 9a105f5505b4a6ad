/*
 * Loads a track's minimap sprite and paints it with dots for the ghost and the cars. Init replaces
 * the sprite and calls Rescale, which derives the origin and scales from reference points in the
 * map frame; Render uses them to turn world positions into picture positions. Both steps ask
 * IsUsable first, so a sprite without the needed frames is not drawn.
 */
#include "scene/CMiniMap.h"

#include "Lib3D/Sprite.h"
#include "app/AppLog.h"
#include "car/CCarBase.h"
#include "career/TrackManager.h"
#include "game/BaseFile.h"
#include "game/Game.h"
#include "scene/SceneObject.h"

#include <cmath>

namespace
{
constexpr int kReferenceModules = 3; // picture, origin, extent point
constexpr int kFramesNeeded = 3;     // map, opponent dot, player dot

constexpr float kPixelLimit = 1e6f; // positions beyond are far off any screen

// Truncation toward zero of a screen position, saturated so that no position
// leaves the int range.
int Pixel(float v)
{
    // The negated comparison also catches NaN, for which every ordering test is false; converting
    // NaN to int would be undefined.
    if (!(v > -kPixelLimit))
        return static_cast<int>(-kPixelLimit);
    if (!(v < kPixelLimit))
        return static_cast<int>(kPixelLimit);
    return static_cast<int>(v);
}

// A map distance of -50 over an extent of 200 gives 0.25. The sign is dropped here; Render applies
// the axis directions itself.
float ScaleOf(float mapDelta, float extent)
{
    return extent != 0.f ? std::fabs(mapDelta / extent) : 0.f;
}
} // namespace

CMiniMap::CMiniMap() : m_pGame(g_pMainGameClass) {}

CMiniMap::~CMiniMap()
{
    delete m_pSprite;
    m_pSprite = nullptr;
}

bool CMiniMap::IsUsable() const
{
    if (!m_pSprite || m_pSprite->GetFrameCount() < kFramesNeeded)
        return false;
    int xs[Sprite::kMaxFrameModules], ys[Sprite::kMaxFrameModules], count = 0;
    m_pSprite->FillCurveWithFModules(kMapFrame, xs, ys, &count);
    return count >= kReferenceModules;
}

int CMiniMap::Init(int track, CMap* /*map*/, Vector3d extent)
{
    // A null file is passed on, so a missing record still replaces the old sprite with an empty
    // one.
    BaseFile* file = g_pTrackManager ? g_pTrackManager->GetTrackMinimapSprite(track) : nullptr;
    const int result = Init(file, extent);
    if (file)
        BaseFile::Close(file);
    return result;
}

int CMiniMap::Init(BaseFile* file, Vector3d extent)
{
    delete m_pSprite;
    m_pSprite = new Sprite();
    int result = 0;
    if (file)
        result = m_pSprite->loadSprite(file, 0);
    if (result != 0)
        m_pSprite->FreeSprite();
    // The second map axis is world z, so extent.z becomes the y that Rescale sees.
    if (IsUsable())
        Rescale(Vector2d(extent.x, extent.z));
    return result;
}

int CMiniMap::Rescale(Vector2d extent)
{
    if (!IsUsable())
    {
        LogFailedCheck();
        return 0;
    }
    m_fOriginX = static_cast<float>(m_pSprite->GetFrameModuleX(kMapFrame, kOriginModule));
    m_fOriginY = static_cast<float>(m_pSprite->GetFrameModuleY(kMapFrame, kOriginModule));
    m_fScaleX = ScaleOf(m_pSprite->GetFrameModuleX(kMapFrame, kExtentModule) - m_fOriginX, extent.x);
    m_fScaleY = ScaleOf(m_pSprite->GetFrameModuleY(kMapFrame, kExtentModule) - m_fOriginY, extent.y);
    // Only x falls back on the other axis; a zero y scale stays zero.
    if (m_fScaleX == 0.f)
    {
        m_fScaleX = m_fScaleY;
        return 1;
    }
    return 0;
}

void CMiniMap::Render(CCarBase** cars, int count, int x, int y, int w, int h)
{
    Render(cars, count, nullptr, x, y, w, h);
}

void CMiniMap::Render(CCarBase** cars, int count, const SceneObject* ghost, int x, int y, int w, int h)
{
    if (!IsUsable())
        return;
    Sprite& sprite = *m_pSprite;
    float s = 1.f;
    const int mapW = sprite.GetFrameModuleWidth(kMapFrame, kPictureModule);
    const int mapH = sprite.GetFrameModuleHeight(kMapFrame, kPictureModule);
    // A map without size keeps its natural scale: nothing to fit.
    if (w != kFitNone && h != kFitNone && mapW > 0 && mapH > 0)
    {
        const float fx = static_cast<float>(w) / static_cast<float>(mapW);
        const float fy = static_cast<float>(h) / static_cast<float>(mapH);
        // The smaller factor fits both ways. A 100 x 50 map in a 200 x 200 box has factors 2 and
        // 4, is drawn at 2 as 200 x 100, and moves down by (200 - 100) / 2 = 50.
        if (fx < fy)
        {
            s = fx;
            y += Pixel((static_cast<float>(h) - fx * static_cast<float>(mapH)) * 0.5f);
        }
        else
        {
            s = fy;
            x += Pixel((static_cast<float>(w) - fy * static_cast<float>(mapW)) * 0.5f);
        }
    }
    sprite.PaintScaledFrame(kMapFrame, x, y, 0, s);
    // Positions reach the sprite as whole pixels, truncated toward zero.
    auto dot = [&](int frame, float mapX, float mapY)
    {
        sprite.PaintScaledFrame(frame, Pixel(static_cast<float>(x) + s * mapX), Pixel(static_cast<float>(y) + s * mapY),
                                0, s);
    };
    if (ghost)
    {
        // Elements 3 and 7 are the translation. Its x enters unnegated while a car's m_pos.x is
        // negated below, as the two use different frames.
        const Matrix& m = ghost->m_worldMatrix;
        dot(kOpponentFrame, m.m[3] * m_fScaleX + m_fOriginX, -m.m[7] * m_fScaleY + m_fOriginY);
    }
    // Running backwards paints cars[0] last, on top of the dots it overlaps.
    for (int i = count - 1; i >= 0; --i)
    {
        const CCarBase* car = cars ? cars[i] : nullptr;
        if (!car || (car->m_nFlags & CCarBase::kFlagOut) != 0)
            continue;
        dot(car->IsPlayerCar() ? kPlayerFrame : kOpponentFrame, -car->m_pos.x * m_fScaleX + m_fOriginX,
            -car->m_pos.z * m_fScaleY + m_fOriginY);
    }
}
