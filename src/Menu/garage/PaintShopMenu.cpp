#include "Menu/garage/PaintShopMenu.h"

#include "Menu/EventPointer.h"
#include "Menu/garage/GarageMenu.h"
#include "Menu/options/OptionScreens.h"
#include "app/AppLog.h"
#include "career/CarManager.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kFullCircle = 360.f;
constexpr float kPercent = 100.f;
constexpr float kByteScale = 255.f;
constexpr float kTwips = static_cast<float>(RenderFX::kTwipsPerPixel);
constexpr int kZones = 3;

bool Named(const RenderFX::Event& event, const char* name)
{
    return OptionScreens::IsNamed(event, name);
}

// Where p lies across lo..hi, 0..1; false for an empty or reversed range or a point outside.
bool Across(float p, float lo, float hi, float& t)
{
    if (!(hi > lo) || p < lo || p > hi)
        return false;
    t = (p - lo) / (hi - lo);
    return std::isfinite(t);
}
} // namespace

PaintShopMenu::PaintShopMenu(const char* clipName) : CarRenderingMenu(clipName) {}

PaintShopMenu::~PaintShopMenu() = default;

void PaintShopMenu::Create()
{
    if (m_pOwner)
        m_pOwner->SetContext(GetCharacter());
    m_bUse = m_bToggle = m_bSettle = m_bDragged = m_bColorPicked = false;
    m_nBoxDirection = m_nBoxTimer = 0;
    m_nBoxPos = m_nBoxTarget = kBoxRest;
    m_nZone = ZONE_PRIMARY;
    if (m_pOwner)
    {
        gameswf::character* box = m_pOwner->Find("CustomColorBox", GetCharacter());
        m_pBox = box;
        m_pColorHS = box ? m_pOwner->Find("btnColorHS", box) : nullptr;
        m_pSaturationSlider = box ? m_pOwner->Find("btnBrightnessSlider", box) : nullptr;
        m_pHandle = box ? m_pOwner->Find("btnDragPaintshop", box) : nullptr;
        m_pOwner->GotoFrame(box, kBoxRest, false);
        if (gameswf::character* swatch = m_pOwner->Find("PrimaryColor", GetCharacter()))
            m_pOwner->RegisterDisplayCallback(swatch, RenderPrimaryColor, this);
    }
    CarRenderingMenu::Create();
}

void PaintShopMenu::ReadZone(int zone)
{
    if (zone < 0 || zone >= kZones)
        return;
    const unsigned char* rgb = m_MenuCarColor.rgb[zone];
    Game::ConvertRGBtoHSV(rgb[0], rgb[1], rgb[2], m_fHue, m_fSaturation, m_fValue);
    // The conversion gives per cent and the byte scale: rescaled once, here.
    m_fSaturation /= kPercent;
    m_fValue /= kByteScale;
}

void PaintShopMenu::GotFocus()
{
    m_bUse = m_bToggle = m_bSettle = m_bDragged = false;
    m_nBoxDirection = 0;
    m_nBoxPos = m_nBoxTarget = kBoxRest;
    m_nBoxTimer = 0;
    m_nZone = ZONE_PRIMARY;
    m_bColorPicked = false;
    if (m_pOwner)
        m_pOwner->PlayAnim(m_pOwner->Find("btnPrimaryColor", GetCharacter()), "Clicked", 0);
    CarRenderingMenu::GotFocus();
    CarSetup* inspected = Inspected();
    const int car = inspected ? inspected->m_nCarIndex : -1;
    const bool custom = g_pCarManager && car >= 0 && car < g_pCarManager->GetCarCount() &&
                        g_pCarManager->m_cars[static_cast<size_t>(car)].m_desc[CarDesc::kPaintFlag] != 0;
    if (gameswf::character* box = m_pBox.get_ptr())
    {
        box->set_visible(custom);
        if (custom && m_pOwner)
            m_pOwner->GotoFrame(box, kBoxRest, false);
    }
    if (!inspected)
        return;
    if (custom)
    {
        m_MenuCarColor = inspected->m_color;
        ReadZone(ZONE_PRIMARY);
    }
    m_colorAtFocus = inspected->m_color;
    SetCarColor(0, inspected, &inspected->m_color);
}

void PaintShopMenu::LostFocus()
{
    CarRenderingMenu::LostFocus();
    m_nCrtCarSelection = GarageMenu::m_garageMenuSaveCurrentSelection;
    CarSetup* inspected = Inspected();
    if (!m_bUse)
    {
        m_MenuCarColor = m_colorAtFocus;
        return;
    }
    m_bUse = false;
    CarSetup* owned =
        inspected && g_pProfileManager && inspected->m_nUniqueId >= 0
            ? g_pProfileManager->GetUniqueCarSetup(static_cast<unsigned>(inspected->m_nUniqueId))
            : nullptr;
    if (!owned)
    {
        appPrint("Paint shop: the painted car is not among the profile's cars; nothing is written");
        return;
    }
    owned->m_color = m_MenuCarColor;
    owned->m_nColorIndex = m_nCrtColorSelection;
    g_pProfileManager->SaveActiveProfile();
}

void PaintShopMenu::StepBox(int dt)
{
    if (!Busy())
        return;
    if (m_nBoxDirection == 0)
    {
        if (m_bToggle || m_nBoxPos != m_nBoxTarget)
            m_nBoxDirection = m_nBoxTarget == kBoxRest ? 2 : 1;
        else
            m_nBoxDirection = m_nBoxTarget == kBoxRest ? 1 : 2;
    }
    m_nBoxTimer += std::max(dt, 0);
    while (m_nBoxTimer >= kBoxStepMs && Busy())
    {
        m_nBoxTimer -= kBoxStepMs;
        m_nBoxPos += m_nBoxDirection == 1 ? kBoxStepFrames : -kBoxStepFrames;
        if (m_nBoxPos >= kBoxRest || m_nBoxPos <= kBoxStepFrames)
        {
            m_nBoxPos = m_nBoxTarget = m_nBoxPos >= kBoxRest ? kBoxRest : 0;
            m_bToggle = m_bSettle = false;
            m_nBoxDirection = 0;
            m_nBoxTimer = 0;
        }
    }
}

void PaintShopMenu::Update()
{
    const Game* game = g_pMainGameClass;
    if (Busy())
    {
        StepBox(game ? game->m_nFrameTime : 0);
        if (m_pOwner)
            m_pOwner->GotoFrame(m_pBox.get_ptr(), m_nBoxPos, false);
    }
    CarRenderingMenu::Update();
}

void PaintShopMenu::ChangeColor(int zone, float hue, float saturation, float value, OVERLAY_COLOR* colour)
{
    if (!colour || zone < 0 || zone >= kZones)
    {
        LogFailedCheck();
        return;
    }
    float r = 0.f, g = 0.f, b = 0.f;
    Game::ConvertHSVtoRGB(hue, saturation, value, r, g, b);
    unsigned char* rgb = colour->rgb[zone];
    rgb[0] = static_cast<unsigned char>(std::clamp(std::lround(r), 0L, 255L));
    rgb[1] = static_cast<unsigned char>(std::clamp(std::lround(g), 0L, 255L));
    rgb[2] = static_cast<unsigned char>(std::clamp(std::lround(b), 0L, 255L));
}

bool PaintShopMenu::OnHueField(const RenderFX::Event& event, int x, int y)
{
    gameswf::character* field = m_pColorHS.get_ptr();
    if (!field || event.character != field)
        return false;
    gameswf::rect b;
    GetBounds(field, &b);
    float across = 0.f, down = 0.f;
    if (!Across(x * kTwips, b.m_x_min, b.m_x_max, across) || !Across(y * kTwips, b.m_y_min, b.m_y_max, down))
        return true;
    m_fHue = across * kFullCircle;
    m_fValue = 1.f - down;
    ChangeColor(m_nZone, m_fHue, m_fSaturation, m_fValue, &m_MenuCarColor);
    m_nCrtColorSelection = kCustomColor;
    return true;
}

bool PaintShopMenu::OnSaturationSlider(const RenderFX::Event& event, int x)
{
    gameswf::character* slider = m_pSaturationSlider.get_ptr();
    if (!slider || event.character != slider)
        return false;
    gameswf::rect b;
    GetBounds(slider, &b);
    float across = 0.f;
    if (!Across(x * kTwips, b.m_x_min, b.m_x_max, across))
        return true;
    m_fSaturation = 1.f - across;
    ChangeColor(m_nZone, m_fHue, m_fSaturation, m_fValue, &m_MenuCarColor);
    m_nCrtColorSelection = kCustomColor;
    return true;
}

void PaintShopMenu::OnEvent(RenderFX::Event& event)
{
    int x = 0, y = 0;
    if (!EventPointer(event, x, y))
        return;
    const bool colourControl = Named(event, "btnColorHS") || Named(event, "btnBrightnessSlider");
    const bool handle = Named(event, "btnDragPaintshop");
    switch (event.type)
    {
    case RenderFX::FOCUS_OUT:
        if (colourControl)
        {
            s_gs_car_rotation_delay = kTurntablePauseMs;
            s_gs_car_rotation_start = true;
        }
        else if (handle && !Busy())
        {
            m_bSettle = true;
            m_bDragged = false;
        }
        break;
    case RenderFX::CLICKED:
    {
        static const char* const kZoneButtons[kZones] = {"btnPrimaryColor", "btnSecondaryColor",
                                                         "btnWindowTint"};
        for (int zone = 0; zone < kZones; ++zone)
            if (Named(event, kZoneButtons[zone]))
            {
                m_nZone = zone;
                m_bColorPicked = true;
                ReadZone(zone);
            }
        if (StockColorFromName(event.name))
        {
            m_nZone = ZONE_PRIMARY;
            m_bColorPicked = true;
        }
        break;
    }
    case RenderFX::PRESS:
        if (colourControl)
            s_gs_car_rotation_start = false;
        else if (handle && !Busy())
            m_nPressX = m_nLastX = x;
        break;
    case RenderFX::DRAG:
        if (handle && !Busy() && x != m_nPressX)
        {
            gameswf::character* box = m_pBox.get_ptr();
            const float width = box ? ClipWidthPixels(box) : 0.f;
            if (width > 0.f)
            {
                const float pos = m_nBoxTarget + (x - m_nPressX) / width * kPercent;
                m_nBoxPos =
                    std::isfinite(pos) ? std::clamp(static_cast<int>(pos), 0, kBoxRest) : m_nBoxTarget;
                if (m_pOwner)
                    m_pOwner->GotoFrame(box, m_nBoxPos, false);
                m_bDragged = true;
            }
            m_nLastX = x;
        }
        break;
    case RenderFX::RELEASE:
        if (colourControl)
        {
            s_gs_car_rotation_delay = kTurntablePauseMs;
            s_gs_car_rotation_start = true;
        }
        else if (Named(event, "btnUse"))
            m_bUse = true;
        else if (handle && !Busy() && !m_bDragged)
            m_bToggle = true;
        break;
    default:
        break;
    }
    if (event.type == RenderFX::CLICKED || event.type == RenderFX::PRESS || event.type == RenderFX::DRAG)
    {
        OnHueField(event, x, y);
        OnSaturationSlider(event, x);
    }
    CarRenderingMenu::OnEvent(event);
}
