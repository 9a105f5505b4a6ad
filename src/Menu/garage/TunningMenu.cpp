#include "Menu/garage/TunningMenu.h"

#include "Menu/garage/GarageMenu.h"
#include "Menu/garage/GarageScreens.h"
#include "Menu/options/OptionScreens.h"
#include "app/AppLog.h"
#include "career/CarManager.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "game/Memory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kPercent = 100;
constexpr int kHalf = 50;
constexpr int kWeightShareAttribute = 6; // float: weight on the front, 0..1
constexpr int kWeightAttribute = 8;      // float: kg
constexpr int kBrakeAttribute = 34;      // float: front brake share, 0..1
constexpr int kWeightFramesPerPercent = 5;
constexpr const char* kMassLabel = "MassCenter.txtMassCenter.txtMass";

struct GroupClips
{
    const char* pathPart; // what an event's clip path holds inside the group
    const char* knob;
    const char* value;
};
constexpr GroupClips kGroups[TunningMenu::GROUP_NONE] = {
    {"MassCenter", "MassCenter.Slider.btnSlider.Value", "MassCenter.Slider.txtValueNbr"},
    {"Downforce.Slider.", "Downforce.Slider.btnSlider.Value", "Downforce.Slider.txtValueNbr"},
    {"Downforce.Slider2.", "Downforce.Slider2.btnSlider.Value", "Downforce.Slider2.txtValueNbr"},
    {"Brakes", "Brakes.Slider.btnSlider.Value", "Brakes.Slider.txtValueNbr"},
};

int Frame(int value)
{
    return std::clamp(value, 0, TunningMenu::kSliderFrames);
}

// A balance as its slider shows it: the larger side.
int LargerSide(int percent)
{
    return percent >= kHalf ? percent : kPercent - percent;
}
} // namespace

TunningMenu::TunningMenu(const char* clipName) : CarRenderingMenu(clipName) {}

TunningMenu::~TunningMenu()
{
    Dealloc(m_tuning.torque);
    m_tuning.torque = nullptr;
}

TunningMenu::Group TunningMenu::GroupOf(const char* path)
{
    if (!path)
        return GROUP_NONE;
    for (int g = 0; g < GROUP_NONE; ++g)
        if (std::strstr(path, kGroups[g].pathPart))
            return static_cast<Group>(g);
    return GROUP_NONE;
}

int TunningMenu::GetValue(Group group) const
{
    switch (group)
    {
    case GROUP_WEIGHT:
        return m_nWeight;
    case GROUP_FRONT:
        return m_nFront;
    case GROUP_REAR:
        return m_nRear;
    case GROUP_BRAKE:
        return m_nBrake;
    default:
        return -1;
    }
}

int TunningMenu::GetFrame(Group group) const
{
    if (group == GROUP_WEIGHT)
        return m_nWeightFrame;
    return group == GROUP_NONE ? -1 : Frame(GetValue(group));
}

int TunningMenu::StockWeight() const
{
    return static_cast<int>(std::lround(m_tuning.floats[kWeightShareAttribute] * kPercent));
}

int TunningMenu::StockBrake() const
{
    return static_cast<int>(std::lround(m_tuning.floats[kBrakeAttribute] * kPercent));
}

void TunningMenu::Create()
{
    CarRenderingMenu::Create();
    m_strMassLabel.clear();
    if (!m_pOwner)
        return;
    if (const char* label = m_pOwner->GetText(m_pOwner->Find(kMassLabel, GetCharacter())))
        m_strMassLabel = label;
}

void TunningMenu::GotFocus()
{
    // The set-up is chosen before the base's focus, whose SetCarInfo(0) shows
    // it: a set-up of an earlier visit may no longer exist.
    const int index = GarageMenu::s_garageMenuSaveCurrentProfileCarIndex;
    const int owned = g_pProfileManager ? g_pProfileManager->GetNumberOfCars() : 0;
    m_pSetup =
        index != -1 && index >= 0 && index < owned ? &g_pProfileManager->GetAllCarSetup()[index] : nullptr;
    Dealloc(m_tuning.torque);
    m_tuning.torque = nullptr;
    m_tuning.torqueCount = 0;
    if (m_pSetup &&
        (!g_pCarManager || !g_pCarManager->GetCarAttributes(m_pSetup, m_tuning.ints, m_tuning.floats,
                                                            &m_tuning.torque, m_tuning.torqueCount, false)))
    {
        appPrint("Tuning: the attributes of car %d cannot be read", m_pSetup->m_nCarIndex);
        m_pSetup = nullptr; // nothing to tune against: nothing is written back
    }
    CarRenderingMenu::GotFocus();
    if (!m_pSetup)
        return;
    m_nWeight = std::min(StockWeight() + m_pSetup->m_nBalanceTuning, kPercent);
    m_nWeightFrame = Frame(kWeightFramesPerPercent * m_nWeight - kWeightFramesPerPercent * kMinWeight);
    m_nFront = m_pSetup->m_nTuningA;
    m_nRear = m_pSetup->m_nTuningB;
    m_nBrake = std::min(StockBrake() + m_pSetup->m_nTuningC, kPercent);
    for (int g = 0; g < GROUP_NONE; ++g)
        ShowGroup(static_cast<Group>(g));
}

void TunningMenu::ShowGroup(Group group)
{
    if (!m_pOwner || group == GROUP_NONE)
        return;
    gameswf::character* screen = GetCharacter();
    const GroupClips& clips = kGroups[group];
    m_pOwner->GotoFrame(m_pOwner->Find(clips.knob, screen), GetFrame(group), false);
    gameswf::character* value = m_pOwner->Find(clips.value, screen);
    const int shown =
        group == GROUP_WEIGHT || group == GROUP_BRAKE ? LargerSide(GetValue(group)) : GetValue(group);
    m_pOwner->FormatText(value, "%d%%", shown);
    if (group != GROUP_WEIGHT || !m_pSetup)
        return;
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    const float weight = m_tuning.floats[kWeightAttribute];
    float share = 0.f;
    float total = 0.f;
    CarManager::ApplyWeightDistributionTuning(m_tuning.floats[kWeightShareAttribute], weight,
                                              m_nWeight - StockWeight(), share, total);
    unsigned short shift[CarManager::kTextSize] = {};
    game->FormatWeight(static_cast<int>(std::lround(total - weight)), shift, CarManager::kTextSize, false);
    m_pOwner->FormatText(m_pOwner->Find(kMassLabel, screen), "%s%s", m_strMassLabel.c_str(),
                         UTF16ToUTF8(shift).c_str());
}

void TunningMenu::SetFromSlider(Group group, int d)
{
    switch (group)
    {
    case GROUP_WEIGHT:
        m_nWeightFrame = d;
        m_nWeight = std::clamp((d - kHalf) / kWeightFramesPerPercent + kHalf, kMinWeight, kMaxWeight);
        break;
    case GROUP_FRONT:
        m_nFront = d;
        break;
    case GROUP_REAR:
        m_nRear = d;
        break;
    case GROUP_BRAKE:
        m_nBrake = d;
        break;
    default:
        break;
    }
}

void TunningMenu::Step(Group group, int direction)
{
    auto step = [direction](int& value) { value = std::clamp(value + direction * kSliderStep, 0, kPercent); };
    switch (group)
    {
    case GROUP_WEIGHT:
        m_nWeight = std::clamp(m_nWeight + direction, kMinWeight, kMaxWeight);
        m_nWeightFrame = Frame(m_nWeightFrame + direction * kWeightFramesPerPercent);
        break;
    case GROUP_FRONT:
        step(m_nFront);
        break;
    case GROUP_REAR:
        step(m_nRear);
        break;
    case GROUP_BRAKE:
        step(m_nBrake);
        break;
    default:
        break;
    }
}

void TunningMenu::OnEvent(RenderFX::Event& event)
{
    const bool pointer = event.type == RenderFX::PRESS || event.type == RenderFX::DRAG;
    if (!event.handled && pointer && event.character)
    {
        const Group group = GroupOf(event.GetCharacterPath());
        bool moved = false;
        if (group != GROUP_NONE && OptionScreens::IsNamed(event, "btnSlider"))
        {
            float span = 0.f, knob = 0.f;
            // A track no wider than its knob moves nothing.
            if (OptionScreens::SliderTrack(*this, event.character, span, knob))
            {
                const float d = event.x / span * kPercent;
                SetFromSlider(group, std::isfinite(d) ? std::clamp(static_cast<int>(d), 0, kPercent) : 0);
                moved = true;
            }
        }
        else if (group != GROUP_NONE && event.type == RenderFX::PRESS &&
                 (OptionScreens::IsNamed(event, "btnRight") || OptionScreens::IsNamed(event, "btnLeft")))
        {
            Step(group, OptionScreens::IsNamed(event, "btnRight") ? +1 : -1);
            moved = true;
        }
        if (moved)
        {
            event.handled = true;
            ShowGroup(group);
        }
    }
    CarRenderingMenu::OnEvent(event);
}

void TunningMenu::LostFocus()
{
    if (m_pSetup)
    {
        m_pSetup->m_nBalanceTuning = m_nWeight - StockWeight();
        m_pSetup->m_nTuningA = m_nFront;
        m_pSetup->m_nTuningB = m_nRear;
        m_pSetup->m_nTuningC = m_nBrake - StockBrake();
        if (g_pProfileManager)
            g_pProfileManager->SaveActiveProfile();
    }
    m_pSetup = nullptr; // chosen again on the next focus
    CarRenderingMenu::LostFocus();
    GarageMenu::m_garageMenuSaveCurrentSelection = m_nCrtCarSelection;
}

void TunningMenu::SetCarInfo(int offset)
{
    if (offset == 0 && m_pSetup)
        SetUserCar(0, m_pSetup, "", "");
}
