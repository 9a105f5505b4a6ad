// What the race scene draws of the HUD itself: the starting-grid panel and its
// glyphs, the intro and player-name labels, the curve-speed labels, the
// player's car in its own view, the cockpit with its steering wheel and the
// rank billboards.
#include "scene/Scene.h"

#include "Lib3D/AniMgr_v4.h"
#include "Lib3D/AniObj_v4.h"
#include "Lib3D/CCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Light.h"
#include "Lib3D/LightOmni.h"
#include "Lib3D/MathConstants.h"
#include "Lib3D/Shader/ShaderMgr.h"
#include "Lib3D/Sprite.h"
#include "Lib3D/Texture.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/MenuFX.h"
#include "app/AppLog.h"
#include "app/AppShell.h"
#include "car/CCar.h"
#include "car/CMap.h"
#include "car/RoadStruct.h"
#include "career/DeviceConfig.h"
#include "career/ProfileManager.h"
#include "career/StringManager.h"
#include "career/str_utils.h"
#include "game/Game.h"
#include "game/GameClock.h"
#include "game/GameText.h"
#include "gameswf/character.h"
#include "gameswf/edit_text_character.h"
#include "gameswf/edit_text_character_def.h"
#include "gameswf/font.h"
#include "network/NetworkManager.h"
#include "network/UserInfo.h"
#include "scene/CarSceneObject.h"
#include "scene/NavLine.h"
#include "scene/StaticSceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kLabelSprite = 3; // the game's font sprite
constexpr int kAnchorCentred = 17;
constexpr int kTransparencyShift = 16;
constexpr float kLabelHeight = 170.f; // cm above the car
constexpr float kLeftColumnX = 20.f;  // cm added to the track x of the left grid column
constexpr float kRightColumnX = 30.f;
constexpr int kIntroShotMs = 1800;
constexpr int kIntroFadeMs = 800;
constexpr int kAccentLanguage = 2;
constexpr float kPlayerNameRange = 3000.f; // cm
constexpr int kMaxRank = 12;
constexpr int kNameBytes = 3 * CCarBase::kNameSize; // UTF-8 of a name
constexpr float kStaticCarFov = 55.f;
constexpr float kNear = 32.f;
constexpr int kHoodMeshes = 36; // models with at least this many meshes show their hood
constexpr float kWheelTilt = 0.2618f;
constexpr float kDialScale = 1.2f;
constexpr int kWheelAnimIdle = 0;
constexpr int kWheelAnimShift = 1;
constexpr int kRankPreset = 4;
constexpr float kRankRange = 8000.f; // cm
constexpr float kRankNear = 1000.f;
constexpr float kRankLift = 100.f;
constexpr float kRankSizeNear = 0.2f;
constexpr float kRankSizeFar = 0.1f;
constexpr int kUnitsKind = 4;
constexpr int kUnitsMetric = 6;
constexpr int kKmhText = 67743;
constexpr int kMphText = 67744;
constexpr float kMphPerKmh = 0.621f;
constexpr int kPreviousSegments = 2; // the label's speed: segments from two before to one after
constexpr int kNextSegments = 1;
constexpr const char* kGridNameField = "HUD.btnTouchContinue.RankingsFile.Texts.txt%dCar";
constexpr const char* kGridRankField = "HUD.btnTouchContinue.RankingsFile.Texts.txtRank%d";

Sprite* LabelSprite(Game* game)
{
    return game && game->m_pSprites ? game->m_pSprites[kLabelSprite] : nullptr;
}

// UTF-8 of a car's name; the player's escaped inside the colour tag (its
// field takes HTML).
std::string DisplayName(const CCar& car, bool player)
{
    char name[kNameBytes];
    str_utils::ConvertUnicodeToUTF8(name, car.m_name, static_cast<int>(sizeof(name)));
    return player ? PlayerNameHTML(name) : std::string(name);
}

// Where a car's label hangs: its road position in the track frame, raised.
Vector3d LabelPoint(const CCar& car, float columnX)
{
    return Vector3d(columnX - car.m_pos.x, car.m_pos.z, car.m_pos.y + kLabelHeight);
}
} // namespace

int RemoveAccentedLetters(unsigned short* text)
{
    if (!text)
        return 0;
    struct Range
    {
        unsigned short first, last, to;
    };
    static constexpr Range kRanges[] = {
        {192, 194, 65},  {196, 196, 65},  {200, 203, 69},  {204, 207, 73},  {210, 212, 79},
        {214, 214, 79},  {217, 220, 85},  {224, 226, 97},  {228, 228, 97},  {232, 235, 101},
        {236, 239, 105}, {242, 244, 111}, {246, 246, 111}, {249, 252, 117},
    };
    int n = 0;
    for (; text[n]; ++n)
    {
        for (const Range& r : kRanges)
        {
            if (text[n] >= r.first && text[n] <= r.last)
            {
                text[n] = r.to;
                break;
            }
        }
    }
    return n;
}

MenuFX* Scene::HudMovie() const
{
    return m_pGame ? m_pGame->m_pHudFX : nullptr;
}

void Scene::PreloadGlyph(const char* utf8, gameswf::character* field, MenuFX* movie, float scale)
{
    gameswf::edit_text_character* text = field ? field->to_edit_text() : nullptr;
    if (!utf8 || !text || !movie)
        return;
    const gameswf::edit_text_character_def& def = text->get_text_definition();
    const gameswf::font* font = def.get_font();
    const char* name = font ? font->get_name().c_str() : def.get_font_class().c_str();
    std::vector<unsigned short> codes(std::strlen(utf8) + 1, 0);
    str_utils::ConvertUTF8ToUnicode(codes.data(), utf8, static_cast<int>(codes.size()));
    const int count = strlen(codes.data());
    const int pixels = static_cast<int>(def.get_text_height() / 20.f * scale); // twips
    movie->PreloadGlyphs(codes.data(), count, name, pixels, font && font->is_bold(),
                         font && font->is_italic(), nullptr);
}

// --- starting-grid panel ---

std::vector<Scene::GridPanelRow> Scene::GetStartingGridRows(int firstRank) const
{
    std::vector<GridPanelRow> rows;
    const CCar* player = GetPlayerCar();
    for (int n = 1; firstRank + n <= kMaxRank; ++n)
    {
        const int rank = firstRank + n;
        const int carIndex = rank >= 1 && rank <= m_nCarCount ? m_rankToCar[rank - 1] : -1;
        const CCar* car = carIndex >= 0 && carIndex < kMaxCars ? m_cars[carIndex] : nullptr;
        GridPanelRow row;
        if (car)
        {
            row.name = DisplayName(*car, car == player);
            row.html = car == player;
            row.rank = std::to_string(rank);
        }
        rows.push_back(row);
    }
    return rows;
}

void Scene::ShowStartingGrid(int firstRank)
{
    ComputeRanks();
    m_nGridViewStartRank = firstRank;
    m_nGridViewTime = GetCurrentTimeMiliseconds();
    MenuFX* hud = HudMovie();
    if (!hud)
        return;
    const std::vector<GridPanelRow> rows = GetStartingGridRows(firstRank);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        char nameField[96], rankField[96];
        std::snprintf(nameField, sizeof(nameField), kGridNameField, static_cast<int>(i) + 1);
        std::snprintf(rankField, sizeof(rankField), kGridRankField, static_cast<int>(i) + 1);
        hud->SetText(nameField, rows[i].name.c_str(), rows[i].html);
        hud->SetText(rankField, rows[i].rank.c_str(), false);
    }
}

void Scene::CacheGlyph_CarNamesHack()
{
    MenuFX* hud = HudMovie();
    if (!hud)
        return;
    char rankField[96], nameField[96];
    std::snprintf(rankField, sizeof(rankField), kGridRankField, 1);
    std::snprintf(nameField, sizeof(nameField), kGridNameField, 1);
    PreloadGlyph(CACHE_CHARS_NUMBERS, hud->Find(rankField), hud, 1.f);
    const CCar* player = GetPlayerCar();
    std::string names;
    for (int r = 0; r < std::min(m_nCarCount, kMaxCars); ++r)
    {
        const int index = m_rankToCar[r];
        const CCar* car = index >= 0 && index < kMaxCars ? m_cars[index] : nullptr;
        if (!car)
            continue;
        names += DisplayName(*car, car == player);
    }
    PreloadGlyph(names.c_str(), hud->Find(nameField), hud, 1.f);
}

// --- screen projection ---

bool Scene::ProjectToScreen(const Vector3d& p, float& x, float& y) const
{
    Lib3D* core = g_pLib3D;
    if (!core || !core->m_pCamera)
        return false;
    // The frame's own perspective: this surface is landscape already, so no
    // scale entries are exchanged for a rotated screen.
    Matrix clip;
    clip.SetPerspective(core->m_fFOV, core->m_fAspect, core->m_fNearClip, core->m_fFarClip);
    clip.Mult(core->m_pCamera->GetViewMatrix());
    float v[4] = {p.x, p.y, p.z, 1.f};
    clip.TransformVector4(v);
    if (!(v[3] > 0.f))
        return false;
    x = (v[0] / v[3] + 1.f) * static_cast<float>(OS_SCREEN_W) * 0.5f;
    y = static_cast<float>(OS_SCREEN_H) - (v[1] / v[3] + 1.f) * static_cast<float>(OS_SCREEN_H) * 0.5f;
    return true;
}

// --- intro and player-name labels ---

void Scene::RenderCarIntroLabels()
{
    const int c = IntroShot();
    Sprite* font = LabelSprite(m_pGame);
    if (c < 1 || (IntroPhase() != 0 && IntroPhase() != 1) || !font)
        return;
    const bool removeAccents =
        m_pGame && m_pGame->m_pStringManager && m_pGame->m_pStringManager->GetLanguage() == kAccentLanguage;
    // Draws the label of a rank (the left column for ranks c - 2 and c);
    // false when it is not on screen.
    auto label = [&](int rank, bool left, int transparency)
    {
        const int index = rank >= 1 && rank <= m_nCarCount ? m_rankToCar[rank - 1] : -1;
        const CCar* car = index >= 0 && index < kMaxCars ? m_cars[index] : nullptr;
        float x = 0.f, y = 0.f;
        if (!car || !ProjectToScreen(LabelPoint(*car, left ? kLeftColumnX : kRightColumnX), x, y))
            return false;
        unsigned short name[CCarBase::kNameSize];
        strlcpy(name, car->m_name, CCarBase::kNameSize);
        if (removeAccents)
            RemoveAccentedLetters(name);
        font->DrawString(name, static_cast<int>(x), static_cast<int>(y), kAnchorCentred,
                         static_cast<unsigned>(transparency) << kTransparencyShift);
        return true;
    };
    const bool lastRank = c >= m_nCarCount;
    if (c > 2)
    {
        const bool shown = label(c - 2, true, 0);
        if (c - 1 != m_nCarCount && shown)
            label(c - 1, false, 0);
    }
    const float t = static_cast<float>(kIntroShotMs - IntroCountdown()) / kIntroFadeMs;
    const int transparency = t >= 1.f ? 0 : std::clamp(static_cast<int>(255.f - 255.f * t), 0, 255);
    label(c, true, transparency);
    if (!lastRank)
        label(c + 1, false, transparency);
}

void Scene::RenderCarPlayerNames()
{
    if (!m_pNetworkManager)
    {
        LogFailedCheck();
        return;
    }
    Sprite* font = LabelSprite(m_pGame);
    const CCar* player = GetPlayerCar();
    if (IntroShot() < 1 || IntroPhase() == 0 || IntroPhase() == 1 || !font || !player)
        return;
    for (int i = 0; i < std::min(m_nCarCount, kMaxCars); ++i)
    {
        const CCar* car = m_cars[i];
        const unsigned char* blob = m_pNetworkManager->GetPlayerInfo(i);
        if (!car || car == player || !blob)
            continue;
        UserInfo info;
        if (!info.FromBytes(blob, UserInfo::kSize) || info.name[0] == '\0')
            continue;
        if (Vector3d::DistanceBetween(car->m_pos, player->m_pos) > kPlayerNameRange)
            continue;
        float x = 0.f, y = 0.f;
        if (ProjectToScreen(LabelPoint(*car, kLeftColumnX), x, y))
            font->DrawString(info.name, static_cast<int>(x), static_cast<int>(y), kAnchorCentred, 0u);
    }
}

// --- curve-speed labels ---

int Scene::CurveLabelFade(int speedDifference, float distance)
{
    const int speedOpacity = speedDifference >= 15 ? 255 : (speedDifference - 10) * 255 / 5;
    int distanceOpacity = 255;
    if (distance < 25.f)
        distanceOpacity = static_cast<int>((distance - 10.f) * 255.f / 15.f);
    else if (distance > 125.f)
        distanceOpacity = static_cast<int>(255.f - (distance - 125.f) * 255.f / 90.f);
    return std::min(std::min(speedOpacity, distanceOpacity), 255);
}

void Scene::InitCurveSpeedLabels()
{
    m_nCurveLabels = 0;
    NavLine* line = m_racingLines[0];
    if (!line || line->GetSegmentCount() == 0 || !m_pMap)
        return;
    const int segments = line->GetSegmentCount();
    for (WAYPOINT* wp : m_waypointList)
    {
        if (!wp || wp->m_nType != kWaypointCurveLabel || m_nCurveLabels >= kMaxCurveLabels)
            continue;
        const Vector3d pos(-wp->m_pos.x, wp->m_pos.z, wp->m_pos.y);
        const int section = m_pMap->GetRoadSectionForPosition(pos, -1, 0);
        const int segment = line->GetSegmentForColmapPosition(static_cast<float>(section), -1);
        if (segment < 0)
            continue; // no segment holds it: nothing to measure to
        CurveSpeedLabel& label = m_curveLabels[m_nCurveLabels];
        label = CurveSpeedLabel();
        label.m_pos = pos;
        label.m_nSegment = segment;
        float lowest = line->GetSegment(label.m_nSegment)->m_fTargetSpeed;
        for (int k = -kPreviousSegments; k <= kNextSegments; ++k)
        {
            const int s = ((label.m_nSegment + k) % segments + segments) % segments;
            lowest = std::min(lowest, line->GetSegment(s)->m_fTargetSpeed);
        }
        label.m_nSpeed = static_cast<int>(lowest);
        ++m_nCurveLabels;
    }
}

void Scene::UpdateCurveSpeedLabels()
{
    NavLine* line = m_racingLines[0];
    const CCar* player = GetPlayerCar();
    const gxBezierCurve3d* own =
        line && m_nIdealLineSample >= 0 ? line->GetSegment(m_nIdealLineSegment) : nullptr;
    for (int i = 0; i < m_nCurveLabels; ++i)
    {
        CurveSpeedLabel& label = m_curveLabels[i];
        label.m_bVisible = 0;
        const gxBezierCurve3d* target = line ? line->GetSegment(label.m_nSegment) : nullptr;
        // A label whose segment lies before the first has nothing to measure to.
        if (!own || !player || !target || label.m_nSegment < 0 || m_nIdealLineSample < 0)
            continue;
        float d = static_cast<float>(gxBezierCurve3d::kSamples - m_nIdealLineSample) * own->m_fLength /
                  gxBezierCurve3d::kSamples;
        const int segments = line->GetSegmentCount();
        for (int s = (m_nIdealLineSegment + 1) % segments; s != label.m_nSegment; s = (s + 1) % segments)
            d += line->GetSegment(s)->m_fLength;
        if (label.m_nSegment == m_nIdealLineSegment)
            d = 0.f;
        float x = 0.f, y = 0.f;
        if (!ProjectToScreen(Vector3d(-label.m_pos.x, label.m_pos.z, label.m_pos.y), x, y))
            continue;
        label.m_screen[0] = x;
        label.m_screen[1] = y;
        label.m_nFade = CurveLabelFade(static_cast<int>(player->m_speed) - label.m_nSpeed, d);
        label.m_bVisible = label.m_nFade > 0 ? 1 : 0;
    }
}

void Scene::RenderCurveSpeedLabels()
{
    Sprite* font = LabelSprite(m_pGame);
    if (!font)
        return;
    for (int i = 0; i < m_nCurveLabels; ++i)
    {
        const CurveSpeedLabel& label = m_curveLabels[i];
        if (!label.m_bVisible)
            continue;
        const bool metric = !g_pProfileManager || g_pProfileManager->GetUnits(kUnitsKind) == kUnitsMetric;
        const int speed =
            metric ? label.m_nSpeed : static_cast<int>(static_cast<float>(label.m_nSpeed) * kMphPerKmh);
        const unsigned short* unit = GetStringShort(metric ? kKmhText : kMphText);
        unsigned short text[64];
        snprintf(text, 64, "%d %s\n", speed, unit ? unit : reinterpret_cast<const unsigned short*>(u""));
        font->DrawString(text, static_cast<int>(label.m_screen[0]), static_cast<int>(label.m_screen[1]),
                         kAnchorCentred, static_cast<unsigned>(255 - label.m_nFade) << kTransparencyShift);
        return; // one label a frame
    }
}

// --- the player's car in its own view, the cockpit ---

namespace
{
// A perspective of 55 degrees with the screen's aspect and the orientation,
// pushed on the projection stack.
void PushCarViewProjection(Lib3D& core, Game* game)
{
    Matrix projection;
    projection.SetPerspective(kStaticCarFov,
                              static_cast<float>(OS_SCREEN_W) / static_cast<float>(OS_SCREEN_H), kNear,
                              DeviceConfig::s_FarClip);
    if (game)
        game->ApplyOrientationRot(projection, false);
    core.SetMatrixMode(1);
    core.GetProjStack().PushMatrix(&projection, ProjMtxStack::kPerspective);
    core.GetProjStack().LoadCrtMtxInGPU();
    core.SetMatrixMode(0);
}

void PopProjection(Lib3D& core)
{
    core.SetMatrixMode(1);
    core.GetProjStack().PopMatrix();
    core.GetProjStack().LoadCrtMtxInGPU();
    core.SetMatrixMode(0);
}
} // namespace

void Scene::RenderStaticCar()
{
    Lib3D* corePtr = g_pLib3D;
    const CCar* player = GetPlayerCar();
    CarSceneObject* model = ModelOf(player);
    if (!corePtr || !corePtr->m_pCamera || !model || !model->GetBoundingBox())
        return;
    Lib3D& core = *corePtr;
    const CCamera saved = *core.m_pCamera;
    PushCarViewProjection(core, m_pGame);
    const float(*box)[3] = model->GetBoundingBox();
    CCamera& camera = *core.m_pCamera;
    camera.setPos(0.f, 0.f, 0.f, 2, 0);
    const Vector3d diagonal(box[7][0] - box[0][0], box[7][1] - box[0][1], box[7][2] - box[0][2]);
    Vector3d target(-diagonal.x, diagonal.z, diagonal.y); // LookAt takes the road frame
    Vector3d up(0.f, 0.f, 1.f);
    camera.LookAt(target, up);
    camera.update();
    model->m_worldMatrix.LoadIdentity();
    model->m_worldMatrix.SetTranslation(box[0][0], -box[0][1], -box[0][2]);
    model->UpdatePositionFromMatrix();
    model->m_bVisible = 1;
    model->Update(false, 1.f);
    GXColor white = {255, 255, 255, 255};
    core.SetClearColor(white);
    core.ClearBuffers(true, true);
    const float speed = m_bActive ? player->m_speed : 0.f;
    if (model->GetMeshCount() < kHoodMeshes)
        model->RenderCar(CarLight(true), 4, speed, 0.f, kHalfPi, player->m_nFlags, false);
    else if (!IsCameraLookingBack())
        model->RenderCarHood(speed);
    PopProjection(core);
    *core.m_pCamera = saved;
}

void Scene::UpdateWheelInterface(int /*dt*/)
{
    const CCar* player = GetPlayerCar();
    if (!m_pCockpit || !player || !g_pLib3D || !g_pLib3D->m_pCamera)
        return;
    StaticSceneObject& cockpit = *m_pCockpit;
    if (player->m_nShiftTimer != 0 && cockpit.GetCrtAnim() == kWheelAnimIdle)
        cockpit.SetAnim(kWheelAnimShift, false, 100);
    else if (cockpit.GetCrtAnim() == kWheelAnimShift && cockpit.m_pAniMgr && cockpit.m_pAniMgr->IsAnimDone())
        cockpit.SetAnim(kWheelAnimIdle, true, 100);
    CCamera& camera = *g_pLib3D->m_pCamera;
    camera.setPos(0.f, 500.f, 0.f, 2, 0);
    camera.LookAt(0.f, 0.f, 0.f);
    camera.update();
    m_fSteeringAngle = player->m_wheelAngle - kHalfPi;
    cockpit.m_worldMatrix.LoadIdentity();
    cockpit.m_worldMatrix.Translate(40.f - kDialScale * m_bodyTiltDials[1], 0.f,
                                    -200.f - kDialScale * m_bodyTiltDials[0]);
    cockpit.m_worldMatrix.RotateY(m_fSteeringAngle);
    cockpit.m_worldMatrix.RotateX(kWheelTilt);
    cockpit.UpdatePositionFromMatrix();
    const bool frozen = m_pGame && m_pGame->m_bReplayPaused && IsReplayPlaying();
    if (!frozen)
        cockpit.Update();
    else
        cockpit.m_viewMatrix.SetMult(camera.GetViewMatrix(), &cockpit.m_worldMatrix);
}

void Scene::Render3DInterface()
{
    // A car without a cockpit has neither cockpit nor wheel to draw.
    if (!m_pCockpit || IsCameraLookingBack() || !g_pLib3D || !g_pLib3D->m_pCamera)
        return;
    Lib3D& core = *g_pLib3D;
    const CCamera saved = *core.m_pCamera;
    UpdateWheelInterface(m_pGame ? m_pGame->m_nFrameTime : 0);
    PushCarViewProjection(core, m_pGame);
    core.ClearBuffers(false, true);
    StaticSceneObject& cockpit = *m_pCockpit;
    cockpit.RenderMeshRange(0, 1, 0);
    if (cockpit.GetCrtAnim() == kWheelAnimShift)
    {
        // The gear stick does not turn with the wheel.
        Matrix back = cockpit.m_worldMatrix;
        back.RotateX(-kWheelTilt);
        back.RotateY(-m_fSteeringAngle);
        back.RotateX(kWheelTilt);
        cockpit.m_viewMatrix.SetMult(core.m_pCamera->GetViewMatrix(), &back);
    }
    cockpit.RenderMeshRange(2, 2, 0);
    PopProjection(core);
    *core.m_pCamera = saved;
}

// --- rank billboards ---

Texture* Scene::GetRankTexture()
{
    if (!g_pTexLib)
        return nullptr;
    if (m_nRankTextureIndex < 0)
    {
        const int index = g_pTexLib->GetTexIdx(kRankTexture);
        if (index >= 0 && g_pTexLib->LoadTextureIdx(index, false, 0) == 0)
            m_nRankTextureIndex = index;
    }
    Texture** slot = g_pTexLib->GetTextureType(static_cast<unsigned short>(kRankTexture));
    return slot ? *slot : nullptr;
}

void Scene::RenderCarRanks()
{
    Lib3D* corePtr = g_pLib3D;
    const CCar* player = GetPlayerCar();
    if (!corePtr || !corePtr->m_pCamera || !player)
        return;
    Lib3D& core = *corePtr;
    Texture* digits = GetRankTexture();
    const int forced = core.m_nForcedShader;
    core.m_nForcedShader = kRankPreset;
    if (core.m_pShaderMgr)
        core.m_pShaderMgr->SetShader(kRankPreset);
    core.EnableTexMap(0, digits, 0);
    const Vector3d eye = core.m_pCamera->GetPos();
    m_nRankBillboards = 0;
    for (int i = 0; i < std::min(m_nCarCount, kMaxCars); ++i)
    {
        const CCar* car = m_cars[i];
        const CarSceneObject* model = m_carModels[i];
        if (!car || car == player || !model || !model->m_bVisible || car->m_nRank < 1 ||
            car->m_nRank > kRankTextureDigits)
            continue;
        Vector3d at(-car->m_pos.x, car->m_pos.z, car->m_pos.y + kRankLift);
        const float d = Vector3d::DistanceBetween(at, eye);
        if (d > kRankRange)
            continue;
        const float f = std::clamp((d - kRankNear) / (kRankRange - kRankNear), 0.f, 1.f);
        const float size = kRankSizeNear + (kRankSizeFar - kRankSizeNear) * f;
        const float u0 = static_cast<float>(car->m_nRank - 1) / kRankTextureDigits;
        const float u1 = static_cast<float>(car->m_nRank) / kRankTextureDigits;
        const GXColor white = {255, 255, 255, 255};
        core.drawBillboard(white, at, size, size, true, u0, 0.f, u1, 1.f, 0.f);
        ++m_nRankBillboards;
    }
    core.flushBillboard();
    core.DisableTexMap(0);
    core.m_nForcedShader = forced;
}
