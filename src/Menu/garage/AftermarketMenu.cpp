/*
 * Shows the seven part categories of the active car in a carousel. On focus the set-up's packed
 * part words are decoded into m_available and m_states, and the panels are drawn from those
 * copies, so a change to the set-up shows here only after the next focus. Each frame and each
 * event goes to the carousel, whose steps move the shared AbstractMenu::m_currentProduct and
 * refill the panels. The static word readers also serve AftermarketSubMenu, which edits the same
 * words.
 */
#include "Menu/garage/AftermarketMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/career/CareerScreens.h"
#include "career/CarSetup.h"
#include "career/ModifierInfo.h"
#include "career/ProfileData.h"
#include "career/ProfileManager.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "gameswf/character.h"

#include <algorithm>
#include <cstdio>

using namespace CareerScreens;

namespace
{
// Each part level takes three bits of the word: level 2 has its available flag at bit 6, bought at
// bit 7 and in use at bit 8.
constexpr int kBitsPerLevel = 3;
constexpr int kAvailableBit = 0;
constexpr int kBoughtBit = 1;
constexpr int kUsedBit = 2;
// Bit 3 is also level 1's available flag (1 * 3 + 0), so word 8 opens the category and word 1 does
// not.
constexpr int kCategoryAvailableBit = 3;
constexpr const char* kPiecesLabels[AftermarketMenu::kCategories] = {"Engine",     "Tire",  "Weight",  "Suspension",
                                                                     "Brake",      "Spoiler", "Bodykit"};

bool LevelBit(int word, int level, int bit)
{
    // A level out of range reads as a clear bit, which also keeps the shift count from going
    // negative.
    if (level < 0 || level >= ModifierGroupInfo::kMaxParts)
        return false;
    return (static_cast<unsigned>(word) >> (level * kBitsPerLevel + bit) & 1u) != 0;
}
} // namespace

AftermarketMenu::AftermarketMenu(const char* clipName) : AbstractMenu(clipName) {}

AftermarketMenu::~AftermarketMenu() = default;

bool AftermarketMenu::IsAvailable(int word, int level)
{
    return LevelBit(word, level, kAvailableBit);
}

bool AftermarketMenu::IsBought(int word, int level)
{
    return LevelBit(word, level, kBoughtBit);
}

bool AftermarketMenu::IsUsed(int word, int level)
{
    return LevelBit(word, level, kUsedBit);
}

AftermarketMenu::PartState AftermarketMenu::StateOf(int word, int level)
{
    // In use wins over bought: word 6 has both bits set at level 0 and gives PART_USED.
    if (IsUsed(word, level))
        return PART_USED;
    return IsBought(word, level) ? PART_BOUGHT : PART_NONE;
}

const char* AftermarketMenu::StatusLabel(PartState state)
{
    switch (state)
    {
    case PART_USED:
        return "Used";
    case PART_BOUGHT:
        return "Bought";
    default:
        return "None";
    }
}

const char* AftermarketMenu::IconLabel(PartState state)
{
    return state == PART_USED ? "Equiped" : StatusLabel(state);
}

const char* AftermarketMenu::PiecesLabel(int category)
{
    return category >= 0 && category < kCategories ? kPiecesLabels[category] : "";
}

int AftermarketMenu::GroupOf(int category)
{
    return category >= 0 && category < kCategories ? MODIFIER_INDEX[category] : -1;
}

int AftermarketMenu::PartWord(const CarSetup* setup, int category)
{
    const int group = GroupOf(category);
    // A word of 0 has all flags clear, so without a car every category reads as locked and every
    // part as PART_NONE.
    return setup && group >= 0 ? setup->m_partWords[group] : 0;
}

bool AftermarketMenu::CategoryAvailable(int word)
{
    return (static_cast<unsigned>(word) >> kCategoryAvailableBit & 1u) != 0;
}

int AftermarketMenu::CurrentCategory()
{
    // AftermarketSubMenu indexes kPartTextBase with this result without a check of its own, so the
    // clamp must stay: 9 becomes 6 and -1 becomes 0.
    return std::clamp(m_currentProduct, 0, kCategories - 1);
}

bool AftermarketMenu::IsCategoryAvailable(int category) const
{
    return category >= 0 && category < kCategories && m_available[category];
}

AftermarketMenu::PartState AftermarketMenu::GetPartState(int category, int part) const
{
    if (category < 0 || category >= kCategories || part < 0 || part >= kPartsShown)
        return PART_NONE;
    return m_states[category][part];
}

void AftermarketMenu::Create()
{
    gameswf::character* screen = GetCharacter();
    if (m_pOwner && screen)
    {
        m_pOwner->SetContext(screen);
        m_carousel.Find(*m_pOwner, m_pOwner->Find("Files", screen), "MarketFile_");
    }
    m_carousel.Reset();
    AbstractMenu::Create();
}

void AftermarketMenu::PlayTutorial()
{
    PlayProfileTutorial(ProfileData::kGarageTutorialWord);
}

void AftermarketMenu::ReadCategories()
{
    const CarSetup* setup = g_pProfileManager ? g_pProfileManager->GetActiveCarSetup() : nullptr;
    for (int c = 0; c < kCategories; ++c)
    {
        const int word = PartWord(setup, c);
        m_available[c] = CategoryAvailable(word);
        for (int k = 0; k < kPartsShown; ++k)
            m_states[c][k] = StateOf(word, k);
    }
}

void AftermarketMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    PlayTutorial();
    // The category is clamped and the words are read before UpdateProductInfos, because FillPanel
    // draws from both.
    m_currentProduct = CurrentCategory();
    m_carousel.Reset();
    m_carousel.ShowPosition(m_pOwner);
    ReadCategories();
    UpdateProductInfos();
}

void AftermarketMenu::Update()
{
    UpdateDrag();
    AbstractMenu::Update();
}

void AftermarketMenu::FillPanel(int n)
{
    gameswf::character* panel = m_carousel.Panel(n);
    MenuFX* movie = m_pOwner;
    if (!panel || !movie)
        return;
    const int current = CurrentCategory();
    // The centre panel shows the current category and the others its neighbours. At category 0,
    // panel kCentrePanel - 1 gets -1 and is hidden.
    const int c = current + n - PanelCarousel::kCentrePanel;
    const bool inside = c >= 0 && c < kCategories;
    const bool available = IsCategoryAvailable(c);
    if (c == current)
        GotoLabel(movie, panel, "btnBadCar", available ? "Hide" : "Show", true);
    CareerScreens::Show(movie, panel, "LockedOverlay", !available);
    if (inside)
        SetText(movie, panel, "txtPieceName", GetStringUTF8(kCategoryNameText + c));
    panel->set_visible(inside);
    if (!inside)
        return;
    GotoLabel(movie, panel, "Pieces", PiecesLabel(c));
    gameswf::character* icons = movie->Find("StatusIcon", panel);
    for (int k = 0; k < kPartsShown; ++k)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "StatusColor%d", k + 1);
        // A locked category shows "None" for each part, even where its word has bought or used
        // bits.
        GotoLabel(movie, icons, name, available ? IconLabel(m_states[c][k]) : "None");
    }
}

void AftermarketMenu::UpdateProductInfos()
{
    for (int n = 1; n <= PanelCarousel::kPanels; ++n)
        FillPanel(n);
}

void AftermarketMenu::UpdateProductIndex(int step)
{
    // UpdateDrag passes in the tick's result every frame; a zero step returns here so the panels
    // are not refilled for nothing.
    if (step == 0)
        return;
    m_currentProduct = PanelCarousel::Stepped(CurrentCategory(), step, kCategories);
    UpdateProductInfos();
}

void AftermarketMenu::ConstrainProductAnimation(int& position) const
{
    PanelCarousel::Constrain(position, CurrentCategory(), kCategories);
}

void AftermarketMenu::UpdateDrag()
{
    const Game* game = g_pMainGameClass;
    UpdateProductIndex(m_carousel.Tick(game ? game->m_nFrameTime : 0, CurrentCategory(), kCategories));
    // The category is read again because the step just applied may have changed it.
    m_carousel.Settle(m_pOwner, CurrentCategory(), kCategories);
}

void AftermarketMenu::OnEvent(RenderFX::Event& event)
{
    const PanelCarousel::Outcome what = m_carousel.HandleEvent(event, CurrentCategory(), kCategories, m_bSkipClick);
    if (what.ignored)
        return;
    // The carousel's own step is applied first, so the tests below see the new current category.
    UpdateProductIndex(what.moved);
    const bool moving = !m_carousel.FilesAtRest();
    if (event.type == RenderFX::CLICKED)
    {
        if (Named(event, "btnRightArrow"))
            UpdateProductIndex(1);
        else if (Named(event, "btnLeftArrow"))
            UpdateProductIndex(-1);
    }
    else if (event.type == RenderFX::PRESS)
    {
        // Clicks are refused at the press, with m_bSkipClick raised before the base handler gets
        // the event. The arrows and btnBadCar are refused only while the files move, btnSelect
        // also when the current category is locked.
        const bool arrow = Named(event, "btnRightArrow") || Named(event, "btnLeftArrow");
        if ((arrow || Named(event, "btnBadCar")) && moving)
            m_bSkipClick = true;
        else if (Named(event, "btnSelect") && (moving || !IsCategoryAvailable(CurrentCategory())))
            m_bSkipClick = true;
    }
    AbstractMenu::OnEvent(event);
}
