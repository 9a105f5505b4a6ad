#include "Menu/options/OptionScreens.h"

#include "Menu/MenuFX.h"
#include "career/CGameSettings.h"
#include "career/ProfileManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "gameswf/character.h"
#include "gameswf/geometry.h"
#include "scene/Scene.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr const char* kTutorialClip = ".AllTutos.FullTuto";
constexpr const char* kTutorialStart = "Step1";
constexpr int kTutorialSwitchBit = 0x1; // of the profile's tutorial word
constexpr int kFirstCameraState = 2;    // race states in which the race camera takes the view
constexpr int kLastCameraState = 8;
constexpr int kPercent = 100;
constexpr const char* kSliderKnob = "Value";

CGameSettings& Settings()
{
    return *CSingleton<CGameSettings>::GetInstance();
}
} // namespace

bool OptionScreens::IsDragRunSetup()
{
    const Game* game = g_pMainGameClass;
    return game && game->m_nGameMode == Game::kModeDrag && game->m_bAidsScreenLeft == 0;
}

int OptionScreens::SettingsKind()
{
    return IsDragRunSetup() ? kKindDragRuns : kKindRaces;
}

void OptionScreens::MarkCustomAidPreset(int kind)
{
    if (kind < 0 || kind >= CGameSettings::kCustomAidSets)
        return;
    Settings().m_nAidPreset[kind] = kCustomAidPreset;
}

void OptionScreens::PlayTutorial(MenuFXState& screen, int tutorial)
{
    if (tutorial < 0 || tutorial >= CGameSettings::kTutorialCount)
        return;
    MenuFX* owner = screen.GetOwner();
    const std::string path = std::string(screen.GetName()) + kTutorialClip;
    ProfileManager* profiles = g_pProfileManager;
    ProfileData* profile = profiles && profiles->IsProfileActive() ? profiles->GetProfileData() : nullptr;
    if (profile && (profile->m_tutorials[0] & kTutorialSwitchBit))
    {
        if (owner)
            owner->SetVisible(path.c_str(), true);
        return;
    }
    uint8_t& seen = Settings().m_bTutorialSeen[tutorial];
    if (seen)
        return;
    if (owner)
        owner->PlayAnim(Find(screen, path.c_str()), kTutorialStart, 0);
    seen = 1;
    SaveProfile();
}

void OptionScreens::SaveProfile()
{
    if (g_pProfileManager && g_pProfileManager->IsProfileActive())
        g_pProfileManager->SaveActiveProfile();
}

int OptionScreens::CameraView()
{
    int& view = Settings().m_nCameraView;
    if (view < kFirstCameraView || view > kLastCameraView)
        view = view < kFirstCameraView ? kFirstCameraView : kLastCameraView;
    return view;
}

int OptionScreens::StepCameraView(int step)
{
    int view = CameraView() + step;
    if (view > kLastCameraView)
        view = kFirstCameraView;
    else if (view < kFirstCameraView)
        view = kLastCameraView;
    Settings().m_nCameraView = view;
    Game* game = g_pMainGameClass;
    Scene* scene = game ? game->m_pScene : nullptr;
    if (scene && scene->m_pCamera && scene->m_nRaceState >= kFirstCameraState &&
        scene->m_nRaceState <= kLastCameraState)
    {
        scene->m_pCamera->SetView(view);
        scene->RefreshReflectionMeshList();
    }
    return view;
}

int OptionScreens::ToPercent(float x)
{
    if (!(x > 0.f))
        return 0;
    if (x >= 1.f)
        return kPercent;
    return static_cast<int>(std::lround(x * kPercent));
}

float OptionScreens::FromPercent(int percent)
{
    if (percent < 0)
        percent = 0;
    else if (percent > kPercent)
        percent = kPercent;
    return static_cast<float>(percent) / kPercent;
}

bool OptionScreens::SliderTrack(MenuFXState& screen, gameswf::character* track, float& span, float& knob)
{
    MenuFX* owner = screen.GetOwner();
    if (!owner || !track)
        return false;
    const gameswf::rect bounds = track->get_bound();
    float knobWidth = 0.f;
    if (gameswf::character* value = owner->Find(kSliderKnob, track))
    {
        const gameswf::rect b = gameswf::transform_rect(value->get_matrix(), value->get_bound());
        knobWidth = b.m_x_max - b.m_x_min;
    }
    const float width = (bounds.m_x_max - bounds.m_x_min) - knobWidth;
    if (!(width > 0.f) || !std::isfinite(width) || !std::isfinite(knobWidth))
        return false;
    span = width;
    knob = knobWidth;
    return true;
}

gameswf::character* OptionScreens::Find(const MenuFXState& screen, const char* path)
{
    MenuFX* owner = screen.GetOwner();
    if (!owner || !path)
        return nullptr;
    if (gameswf::character* clip = owner->Find(path, screen.GetCharacter()))
        return clip;
    return owner->Find(path);
}

const char* OptionScreens::PathAfterFirstDot(RenderFX::Event& event)
{
    if (!event.character)
        return "";
    const char* path = event.GetCharacterPath();
    const char* dot = std::strchr(path, '.');
    return dot ? dot + 1 : "";
}

bool OptionScreens::IsNamed(const RenderFX::Event& event, const char* name)
{
    return event.name && name && std::strcmp(event.name, name) == 0;
}

bool OptionScreens::SetVisible(const MenuFXState& screen, const char* path, bool visible)
{
    gameswf::character* clip = Find(screen, path);
    if (!clip)
        return false;
    clip->set_visible(visible);
    return true;
}
