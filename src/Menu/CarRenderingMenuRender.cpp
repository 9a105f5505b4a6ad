// The drawing of the car screens: the preview car on the garage backdrop
// inside a clip's rectangle, the loading spinner while no car is ready, the
// brand logos and stock colour swatches of the slots, the primary colour
// swatch and the scissor clipping between two clips of the movie.
#include "Menu/CarRenderingMenu.h"

#include "Lib3D/CCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/MathConstants.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/SpritePass.h"
#include "app/AppShell.h"
#include "career/CarManager.h"
#include "career/DeviceConfig.h"
#include "game/Game.h"
#include "game/ReadWriteLock.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"
#include "gameswf/render_handler.h"
#include "gameswf/swf_records.h"
#include "scene/CarSceneObject.h"
#include "scene/StaticSceneObject.h"

#include <GLES/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr float kFovDegrees = 55.f;     // times the field-of-view factor
constexpr float kClipFovDegrees = 50.f; // set before a clip's preview is drawn
constexpr float kNearClip = 32.f;       // cm
constexpr float kCameraDistance = 550.f; // cm from the car
constexpr float kSelectionShiftX = 15.f; // "CarSelectionMenu" places the car right of the others
constexpr float kOtherShiftX = -20.f;
constexpr float kLowerCarZ = 40.f;
constexpr float kScaleX = -0.32f; // added to the size factor per axis
constexpr float kScaleY = -0.3f;
constexpr float kScaleZ = 0.15f;
constexpr float kShadowAlpha = 0.5f;      // below this alpha no floor reflection and no shadow
constexpr float kFadeInPerMs = 1.f / 250.f; // a new preview car is opaque after a quarter second
constexpr float kTwips = static_cast<float>(RenderFX::kTwipsPerPixel);
const Vector3d kLight(100000.f, 0.f, 4000.f);

float ScreenAspect()
{
    return OS_SCREEN_H > 0 ? static_cast<float>(OS_SCREEN_W) / static_cast<float>(OS_SCREEN_H) : 1.f;
}

void PushPerspective(Lib3D& core, float fov, float aspect)
{
    Matrix projection;
    projection.SetPerspective(fov, aspect, kNearClip, DeviceConfig::s_FarClip);
    if (Game* game = g_pMainGameClass)
        game->ApplyOrientationRot(projection, false);
    core.SetMatrixMode(1);
    core.GetProjStack().PushMatrix(&projection, ProjMtxStack::kPerspective);
    core.GetProjStack().LoadCrtMtxInGPU();
    core.SetMatrixMode(0);
}

void ReloadProjection(Lib3D& core)
{
    core.SetMatrixMode(1);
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

// The render core's camera placed as the preview camera for the scope: at
// 550 cm from the origin, raised by the elevation, looking at the origin.
// A core without a camera borrows this one.
class PreviewCamera
{
public:
    explicit PreviewCamera(Lib3D& core) : m_core(core), m_owned(core.m_pCamera == nullptr)
    {
        if (m_owned)
            core.m_pCamera = &m_local;
        else
            m_saved = *core.m_pCamera;
        CCamera& camera = *core.m_pCamera;
        const float e = CarRenderingMenu::s_gs_car_camera_height_rot;
        camera.setPos(0.f, kCameraDistance * std::cos(e), kCameraDistance * std::sin(e), 2, 0);
        Vector3d origin(0.f, 0.f, 0.f);
        Vector3d up(0.f, 0.f, 1.f);
        camera.LookAt(origin, up);
        camera.update();
    }
    ~PreviewCamera()
    {
        if (m_owned)
            m_core.m_pCamera = nullptr;
        else
            *m_core.m_pCamera = m_saved;
    }
    PreviewCamera(const PreviewCamera&) = delete;
    PreviewCamera& operator=(const PreviewCamera&) = delete;

private:
    Lib3D& m_core;
    bool m_owned;
    CCamera m_local;
    CCamera m_saved;
};

void FlushMovie()
{
    if (gameswf::render_handler* handler = RenderFX::GetRenderHandler())
        handler->flush();
}

bool Opaque(const gameswf::render_state& state)
{
    return state.m_cxform.m_[3][0] == 1.f;
}

bool SlotDrawable(int n)
{
    return n >= 1 && n <= CarRenderingMenu::kSlots && !CarRenderingMenu::s_car_setup[n - 1].m_bLocked;
}

// The clip's bounds in twips of the movie: its own bounds through its
// parent's world matrix.
gameswf::rect MovieBounds(gameswf::character* clip)
{
    gameswf::rect b = gameswf::transform_rect(clip->get_matrix(), clip->get_bound());
    if (const gameswf::character* parent = clip->get_parent())
        b = gameswf::transform_rect(parent->get_world_matrix(), b);
    return b;
}

// Pixels of a rectangle in twips, from the top-left corner: x, y, w, h.
void ToPixelRect(const gameswf::rect& r, int out[4])
{
    const float big = 1.0e6f;
    auto px = [big](float t) { return static_cast<int>(std::clamp(t / kTwips, -big, big)); };
    out[0] = px(r.m_x_min);
    out[1] = px(r.m_y_min);
    out[2] = std::max(0, px(r.m_x_max) - out[0]);
    out[3] = std::max(0, px(r.m_y_max) - out[1]);
}

// The front end's preview clips look their backdrop up in the main-menu movie.
CarRenderingMenu::PreviewDraw FrontEndPreview(bool staticView, bool mayDrawCar = true)
{
    CarRenderingMenu::PreviewDraw how;
    Game* game = g_pMainGameClass;
    how.movie = game ? game->m_pMainMenuFX : nullptr;
    how.staticView = staticView;
    how.mayDrawCar = mayDrawCar;
    return how;
}
} // namespace

void CarRenderingMenu::DrawPreview(gameswf::character* clip, const PreviewDraw& how)
{
    Lib3D* core = g_pLib3D;
    Game* game = g_pMainGameClass;
    if (!clip || !core)
        return;
    gameswf::character* garage =
        how.movie && clip->get_parent() ? how.movie->Find("GarageScene", clip->get_parent()) : nullptr;
    gameswf::rect clipBounds;
    AbstractMenu::GetBounds(clip, &clipBounds);
    gameswf::rect garageBounds;
    if (garage)
        AbstractMenu::GetBounds(garage, &garageBounds);
    ReadLocker* reader = how.mayDrawCar ? s_RenderCarsLocks.TryGetReadLocker() : nullptr;
    if (reader && s_pRenderCars && !DoesCarRequireLoading(0))
    {
        if (how.staticView)
        {
            s_gs_car_rotation_start = false;
            s_gs_car_rotation_rail = false;
            SetStaticCamValues();
        }
        core->SetFOV(kClipFovDegrees, ScreenAspect());
        core->m_bLock2D = 0;
        core->End2DRendering();
        RenderCar3D(0, &clipBounds, garage ? &garageBounds : nullptr);
        core->Begin2DRendering();
        core->m_bLock2D = 1;
    }
    else if (garage || how.spinnerWithoutGarage)
    {
        if (game && game->m_bCarPreviewActive && g_pTexLib)
            g_pTexLib->FlushCachedTexturesToVRam();
        SpritePass pass;
        if (garage)
            RenderGarageScene(&garageBounds);
        AbstractMenu::SetViewport(&clipBounds);
        AbstractMenu::RenderLoadingAnim(&clipBounds);
    }
    delete reader;
}

bool CarRenderingMenu::PreviewSlotShown(const CarRenderingMenu* screen, const char* clipName)
{
    if (!screen || !screen->IsMultiCar())
        return true;
    const int n = SlotFromName(clipName);
    return n == 0 || SlotDrawable(n);
}

void CarRenderingMenu::RenderCar3D(int pos, gameswf::rect* carRect, gameswf::rect* garageRect)
{
    (void)pos; // one preview car
    Lib3D* corePtr = g_pLib3D;
    CarSceneObject* car = s_pRenderCars;
    if (!corePtr || !car)
        return;
    Lib3D& core = *corePtr;
    Game* game = g_pMainGameClass;
    FlushMovie();
    // The movie's back end sets GL state behind the render core's caches.
    core.InvaliadateRenderState();
    core.ForgetTexBindings();
    core.ForgetMaterialColors();
    core.SetCurrentColor(1.f, 1.f, 1.f, 1.f);
    SetViewport(carRect);

    const bool selection = game && std::strcmp(game->m_sReturnMenu, "CarSelectionMenu") == 0;
    const float s = s_RenderCarsScale;
    Matrix world;
    world.LoadIdentity();
    world.Translate(s_gs_car_camera_pos_x + (selection ? kSelectionShiftX : kOtherShiftX), s_gs_car_camera_pos_y,
                    s_gs_car_camera_pos_z - kLowerCarZ);
    world.RotateZ(s_gs_car_angle);
    world.Scale(s + kScaleX, s + kScaleY, s + kScaleZ);

    // The aspect as the float ratio of the screen: whole numbers give 1 on
    // 480 x 320 and stretch the car.
    PushPerspective(core, s_gs_car_camera_fov_factor * kFovDegrees, ScreenAspect());
    PreviewCamera camera(core);
    core.DisableFog();
    car->m_worldMatrix = world;
    car->UpdatePositionFromMatrix();
    car->m_bVisible = 1;
    car->Update(false, 1.f);

    if (car->GetCarAlphaLevel() >= kShadowAlpha)
    {
        if (garageRect)
        {
            car->RenderCarFloorReflection();
            ReloadProjection(core);
            RenderGarageScene(garageRect);
        }
        ReloadProjection(core);
        SetViewport(carRect);
        car->RenderCarShadow(kLight, 0, true, true);
    }
    else
    {
        if (garageRect)
            RenderGarageScene(garageRect);
        ReloadProjection(core);
        SetViewport(carRect);
    }

    car->SetCarAmbientColor(1.f, 1.f, 1.f, 0);
    car->SetCarAlphaLevel(s_RenderCarsAlpha);
    car->SetLOD(std::clamp(m_debugCarLOD, 0, kDebugLODLevels - 1));
    // The backdrop's depths are of another projection: the car starts on a
    // cleared depth buffer (depth writes on, or the clear would do nothing).
    core.SetDepthTest(1, GL_LEQUAL, 1);
    core.ClearBuffers(false, true);
    car->RenderCar(kLight, 4, 0.f, 0.f, kHalfPi, 1, false);

    car->RenderCarTransparentObjects(kLight, 4, 0.f, 0.f, kHalfPi, 1);
    car->RenderCarWheelPlanes(4, 0.f, 0.f);

    PopProjection(core);
    SetViewport(nullptr);
    const int dt = game ? std::max(0, game->m_nFrameTime) : 0;
    s_RenderCarsAlpha = std::min(1.f, s_RenderCarsAlpha + static_cast<float>(dt) * kFadeInPerMs);
}

void CarRenderingMenu::RenderGarageScene(gameswf::rect* r)
{
    Lib3D* corePtr = g_pLib3D;
    StaticSceneObject* garage = s_pGarageObject;
    if (!corePtr || !garage)
        return;
    Lib3D& core = *corePtr;
    SetViewport(r);
    const float fov = s_gs_car_camera_fov_factor;
    PushPerspective(core, fov * kFovDegrees, fov * ScreenAspect());
    {
        PreviewCamera camera(core);
        core.DisableFog();
        garage->Update();
        garage->RenderSelf();
    }
    PopProjection(core);
    SetViewport(nullptr);
    // The backdrop's meshes bind their textures behind the core's caches.
    core.InvaliadateRenderState();
    core.ForgetTexBindings();
}

// --- 3D clip callbacks ---

void CarRenderingMenu::RenderCarRotate(gameswf::render_state& state, void*)
{
    FlushMovie();
    if (Opaque(state))
        DrawPreview(state.m_character, FrontEndPreview(false));
}

void CarRenderingMenu::RenderCarModel(gameswf::render_state& state, void*)
{
    s_gs_car_rotation_rail = false;
    FlushMovie();
    if (Opaque(state))
        DrawPreview(state.m_character, FrontEndPreview(false));
}

void CarRenderingMenu::RenderCarStatic(gameswf::render_state& state, void* user)
{
    FlushMovie();
    const auto* screen = static_cast<const CarRenderingMenu*>(user);
    gameswf::character* clip = state.m_character;
    if (!clip || !Opaque(state) || !PreviewSlotShown(screen, clip->get_name().c_str()))
        return;
    DrawPreview(clip, FrontEndPreview(true));
}

void CarRenderingMenu::RenderCarMultiple(gameswf::render_state& state, void* user)
{
    FlushMovie();
    const auto* screen = static_cast<const CarRenderingMenu*>(user);
    gameswf::character* clip = state.m_character;
    Lib3D* core = g_pLib3D;
    gameswf::character* parent = clip ? clip->get_parent() : nullptr;
    if (!parent || !core)
        return;
    const int n = SlotFromName(parent->get_name().c_str());
    if (!SlotDrawable(n))
        return;
    unsigned saved[4] = {};
    core->GetClip(saved[0], saved[1], saved[2], saved[3]);
    int crop[4] = {static_cast<int>(saved[0]), static_cast<int>(saved[1]), static_cast<int>(saved[2]),
                   static_cast<int>(saved[3])};
    Game* game = g_pMainGameClass;
    MenuFX* movie = game ? game->m_pMainMenuFX : nullptr;
    gameswf::character* grandparent = parent->get_parent();
    char path[32];
    std::snprintf(path, sizeof(path), "CarClipsAll.CarClip%d", n);
    if (gameswf::character* carClip = movie && grandparent ? movie->Find(path, grandparent) : nullptr)
    {
        gameswf::rect b;
        GetBounds(carClip, &b);
        int px[4];
        ToPixelRect(b, px);
        crop[0] = px[0];
        crop[2] = px[2];
    }
    core->SetScissorTest(true);
    core->SetClip(crop[0], crop[1], crop[2], crop[3]);
    // Only the backdrop and the spinner while the row moves.
    const bool moving = screen && (screen->GetFlags() & (kFlagAnimating | kFlagDragMoved)) != 0;
    DrawPreview(clip, FrontEndPreview(false, !moving));
    core->SetScissorTest(false);
    core->SetClip(static_cast<int>(saved[0]), static_cast<int>(saved[1]), static_cast<int>(saved[2]),
                  static_cast<int>(saved[3]));
}

// --- 2D callbacks ---

void CarRenderingMenu::RenderLogoMultiple(gameswf::render_state& state, void* user)
{
    gameswf::character* clip = state.m_character;
    const int n = clip ? SlotFromName(clip->get_name().c_str()) : 0;
    const CarSetup* setup = SlotDrawable(n) ? s_car_setup[n - 1].GetSetup() : nullptr;
    if (!setup || !g_pCarManager || setup->m_nCarIndex < 0 || setup->m_nCarIndex >= g_pCarManager->GetCarCount())
    {
        if (g_pLib3D)
            g_pLib3D->InvaliadateRenderState();
        return;
    }
    // The logo of the slot's car, painted as the centre car's logo is.
    const int centre = m_nCtrCarIndex;
    m_nCtrCarIndex = setup->m_nCarIndex;
    RenderCarLogo(state, user);
    m_nCtrCarIndex = centre;
}

void CarRenderingMenu::RenderStockColor(gameswf::render_state& state, void* user)
{
    auto* screen = static_cast<CarRenderingMenu*>(user);
    gameswf::character* clip = state.m_character;
    gameswf::character* parent = clip ? clip->get_parent() : nullptr;
    MenuFX* movie = screen ? screen->GetOwner() : nullptr;
    if (!parent || !movie)
        return;
    const int n = StockColorFromName(parent->get_name().c_str());
    const CarSetup* centre = CentreSetup();
    const int colours =
        centre && g_pCarManager && centre->m_nCarIndex >= 0 && centre->m_nCarIndex < g_pCarManager->GetCarCount()
            ? g_pCarManager->GetCarColorCount(centre->m_nCarIndex)
            : 0;
    if (n == 0 || n - 1 >= colours)
    {
        movie->GotoFrame(parent, "hided", false);
        return;
    }
    movie->GotoFrame(parent, "showed", false);
    gameswf::render_handler* handler = RenderFX::GetRenderHandler();
    if (!handler)
        return;
    const OVERLAY_COLOR colour = GetCarColorOverlay(centre, n - 1);
    const gameswf::rect b = MovieBounds(clip);
    const float strip[8] = {b.m_x_min, b.m_y_min, b.m_x_max, b.m_y_min, b.m_x_min, b.m_y_max, b.m_x_max, b.m_y_max};
    handler->set_matrix(gameswf::matrix());
    handler->set_cxform(gameswf::cxform());
    gameswf::rgba fill;
    fill.m_r = colour.rgb[0][0];
    fill.m_g = colour.rgb[0][1];
    fill.m_b = colour.rgb[0][2];
    handler->fill_style_color(0, fill);
    handler->draw_mesh_strip(strip, 4);
    handler->flush();
}

void CarRenderingMenu::RenderPrimaryColor(gameswf::render_state& state, void*)
{
    Lib3D* core = g_pLib3D;
    gameswf::character* clip = state.m_character;
    if (!core || !clip)
        return;
    FlushMovie();
    gameswf::rect b;
    GetBounds(clip, &b);
    int px[4];
    ToPixelRect(b, px);
    core->SetScissorTest(true);
    core->SetClip(px[0], px[1], px[2], px[3]);
    GXColor colour = {m_MenuCarColor.rgb[0][0], m_MenuCarColor.rgb[0][1], m_MenuCarColor.rgb[0][2], 255};
    core->SetClearColor(colour);
    core->ClearBuffers(true, false);
    core->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    core->SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    core->InvaliadateRenderState();
    core->Begin2DRendering();
}

void CarRenderingMenu::Clipping(gameswf::render_state& state, void* user)
{
    auto* screen = static_cast<CarRenderingMenu*>(user);
    Lib3D* core = g_pLib3D;
    if (!screen || !core || !state.m_character)
        return;
    FlushMovie();
    // Keyed on the clip's name, so that a "StopClipping" the movie does not
    // draw (hidden, or not on this frame) cannot leave the scissor on for
    // the rest of the movie and the frames after it; a clip of another name
    // toggles.
    const char* name = state.m_character->get_name().c_str();
    if (std::strcmp(name, "StartClipping") == 0)
        screen->m_bClipping = true;
    else if (std::strcmp(name, "StopClipping") == 0)
        screen->m_bClipping = false;
    else
        screen->m_bClipping = !screen->m_bClipping;
    if (screen->m_bClipping)
    {
        gameswf::rect b;
        GetBounds(state.m_character, &b);
        int px[4];
        ToPixelRect(b, px);
        core->SetScissorTest(true);
        core->SetClip(px[0], px[1], px[2], px[3]);
    }
    else
    {
        core->SetScissorTest(false);
        core->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
    }
}
