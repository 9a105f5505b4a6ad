#include "Menu/frontend/QR_ModeMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/frontend/QuickRaceSetup.h"
#include "Touchscreen/CTouchScreen.h"
#include "career/TrackManager.h"
#include "game/Game.h"
#include "game/gxGameState.h"
#include "gameswf/character.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char* kStrip = "ModeDrag";

constexpr QR_ModeMenu::ModeButton kModeButtons[] = {
    {"btn_Race_Mode", Game::kModeRace, false},
    {"btnKnockout", Game::kModeKnockout, false},
    {"btnRoadRage", Game::kModeRoadRage, false},
    {"btnTimeAttackMode", Game::kModeTimeAttack, true},
    {"btnbestghost", Game::kModeTimeAttack, false},
    {"btnWBestGhost", Game::kModeTimeAttack, false},
};

bool Named(const RenderFX::Event& event, const char* name)
{
    return event.name && std::strcmp(event.name, name) == 0;
}
} // namespace

QR_ModeMenu::QR_ModeMenu(const char* clipName) : CarRenderingMenu(clipName) {}

QR_ModeMenu::~QR_ModeMenu() = default;

const QR_ModeMenu::ModeButton* QR_ModeMenu::FindModeButton(const char* name)
{
    if (!name)
        return nullptr;
    for (const ModeButton& b : kModeButtons)
        if (std::strcmp(b.name, name) == 0)
            return &b;
    return nullptr;
}

void QR_ModeMenu::Create()
{
    CarRenderingMenu::Create();
    if (!m_pOwner || !GetCharacter())
        return;
    if (gameswf::character* clip = m_pOwner->Find("RenderTrack", GetCharacter()))
        m_pOwner->RegisterDisplayCallback(clip, AbstractMenu::RenderTrackMinimap, this);
    if (gameswf::character* clip = m_pOwner->Find("RenderBrand", GetCharacter()))
        m_pOwner->RegisterDisplayCallback(clip, AbstractMenu::RenderCarLogo, this);
}

void QR_ModeMenu::GotFocus()
{
    CarRenderingMenu::GotFocus();
    Game* game = g_pMainGameClass;
    if (!game)
        return;
    CarSetup& shown = game->m_carSetups[QuickRaceSetup::ShownSlot(*game)];
    const int track = m_nCrtTrackSelection;
    const TrackDesc* desc = GetTrackDesc(track);
    if (m_pOwner && GetCharacter())
    {
        gameswf::character* screen = GetCharacter();
        m_pOwner->SetText(m_pOwner->Find("TrackName", screen), QuickRaceSetup::TrackName(track).c_str(), false);
        m_pOwner->SetText(m_pOwner->Find("txtRaceLengthNbr", screen),
                          QuickRaceSetup::TrackLength(track, false).c_str(), false);
        m_pOwner->SetText(m_pOwner->Find("CarName", screen),
                          QuickRaceSetup::CarModelName(shown.m_nCarIndex).c_str(), false);
        WriteCounts();
    }
    SetUserCar(0, &shown, "", "");
    if (desc)
        game->m_nTrackIndex = track;
}

void QR_ModeMenu::LostFocus()
{
    CarRenderingMenu::LostFocus();
}

void QR_ModeMenu::WriteCounts()
{
    const Game* game = g_pMainGameClass;
    if (!game || !m_pOwner || !GetCharacter())
        return;
    m_pOwner->FormatText(m_pOwner->Find("txtLapsNbr", GetCharacter()), "%d", game->m_nLaps);
    m_pOwner->FormatText(m_pOwner->Find("txtOponentsNbr", GetCharacter()), "%d", game->m_nOpponents);
}

void QR_ModeMenu::UpdateDrag()
{
    if (!(m_dragPos < 1.f)) // also catches NaN
        m_dragPos = 1.f;
    else if (!(m_dragPos > 0.f))
        m_dragPos = 0.f;
    if (!m_pOwner || !GetCharacter())
        return;
    const int frame = static_cast<int>(m_dragPos * kStripFrames);
    m_pOwner->GotoFrame(m_pOwner->Find(kStrip, GetCharacter()), frame, false);
}

void QR_ModeMenu::OnStripEvent(RenderFX::Event& event, int x)
{
    if (event.type == RenderFX::PRESS)
    {
        m_nDragStartX = m_nDragLastX = x;
        UpdateDrag();
        return;
    }
    // The strip moves by the part of its parent that is off screen; a parent
    // no wider than the screen has nothing to show and moves nothing.
    const gameswf::character* parent = event.character ? event.character->get_parent() : nullptr;
    const float spare = ClipWidthPixels(parent) - static_cast<float>(kStageWidth);
    if (spare > 0.f && std::isfinite(spare))
        m_dragPos -= static_cast<float>(x - m_nDragLastX) / spare;
    m_nDragLastX = x;
    if (std::abs(x - m_nDragStartX) > kSkipClickPixels)
        m_bSkipClick = true;
    UpdateDrag();
}

void QR_ModeMenu::OnCountArrow(const char* path, bool right)
{
    Game* game = g_pMainGameClass;
    if (std::strstr(path, "LapsNumber"))
    {
        if (right)
            game->m_nLaps = std::min(game->m_nLaps + 1, QuickRaceSetup::kMaxLaps);
        else
            game->m_nLaps = std::max(game->m_nLaps - 1, QuickRaceSetup::MinLaps(game->m_nGameMode));
    }
    else if (std::strstr(path, "OpponentsNumber"))
    {
        if (right)
            game->m_nOpponents = std::min(game->m_nOpponents + 1, QuickRaceSetup::MaxOpponents());
        else
            game->m_nOpponents =
                std::max(game->m_nOpponents - 1, QuickRaceSetup::MinOpponents(game->m_nGameMode));
    }
    else
        return;
    WriteCounts();
}

void QR_ModeMenu::OnEvent(RenderFX::Event& event)
{
    Game* game = g_pMainGameClass;
    const bool sample = event.type == RenderFX::PRESS || event.type == RenderFX::DRAG;
    if (sample && std::strstr(event.GetCharacterPath(), kStrip))
    {
        // A release has left the touch table before it is delivered: only
        // presses and drags carry a pointer, and without one they are dropped.
        gxGameState* current = game ? game->CurrentState() : nullptr;
        const MouseItem* mouse = current ? current->GetControllerMouse(event.controller) : nullptr;
        if (!mouse)
            return;
        OnStripEvent(event, mouse->x);
    }
    if (game && event.type == RenderFX::CLICKED && (Named(event, "btnRightArrow") || Named(event, "btnLeftArrow")))
        OnCountArrow(event.GetCharacterPath(), Named(event, "btnRightArrow"));
    if (const ModeButton* button = game && event.type == RenderFX::RELEASE ? FindModeButton(event.name) : nullptr)
    {
        const QuickRaceSetup::ModeDefaults defaults = QuickRaceSetup::DefaultsOf(button->mode);
        game->m_nGameMode = button->mode;
        game->m_bTimeAttack = button->timeAttack ? 1 : 0;
        game->m_nOpponents = defaults.opponents;
        game->m_nLaps = defaults.laps;
    }
    if (game)
        QuickRaceSetup::SaveModeChoices(*game);
    CarRenderingMenu::OnEvent(event);
}
