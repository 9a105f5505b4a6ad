#include "Menu/options/LanguageMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/options/OptionScreens.h"
#include "career/CGameSettings.h"
#include "career/CarManager.h"
#include "career/EventManager.h"
#include "career/MissionManager.h"
#include "career/ProfileManager.h"
#include "career/StringManager.h"
#include "career/TrackManager.h"
#include "game/CSingleton.h"
#include "game/Game.h"
#include "game/GameText.h"

#include <cstring>

namespace
{
struct LanguageButton
{
    const char* clicked;
    const char* selected;
};

// Languages 1..7. The Korean button is clicked as "btnKorean" and shows its
// choice on "btnKhorean": the movie has both.
constexpr LanguageButton kButtons[LanguageMenu::kLanguages] = {
    {"btnEnglish", "btnEnglish"}, {"btnFrench", "btnFrench"},     {"btnDeutsch", "btnDeutsch"},
    {"btnEspanol", "btnEspanol"}, {"btnItaliano", "btnItaliano"}, {"btnJapanese", "btnJapanese"},
    {"btnKorean", "btnKhorean"},
};

// Shown in the Korean edition, hidden otherwise; the second list the reverse.
constexpr const char* kKoreanEdition[] = {"LanguageMenu.btnJapanese.flagKorean", "LanguageMenu.btnJapanese.txtKorean"};
constexpr const char* kOtherEditions[] = {"LanguageMenu.btnJapanese.flagJapan", "LanguageMenu.btnJapanese.txtJapan",
                                          "LanguageMenu.btnFrench",             "LanguageMenu.btnDeutsch",
                                          "LanguageMenu.btnEspanol",            "LanguageMenu.btnItaliano"};
constexpr int kMoneyTextSize = 64;

// The steps of a language change as the game does them.
class GameSteps : public LanguageMenu::ChangeSteps
{
public:
    explicit GameSteps(LanguageMenu& screen) : m_screen(screen) {}

    void SetLanguage(int language) override
    {
        CSingleton<CGameSettings>::GetInstance()->m_nLanguage = language;
        if (g_pMainGameClass && g_pMainGameClass->m_pStringManager)
            g_pMainGameClass->m_pStringManager->SetLanguage(language);
    }
    void LoadMenuStrings() override
    {
        if (g_pMainGameClass)
            g_pMainGameClass->LoadMenuStrings();
    }
    void ClearFonts(MenuFX& movie) override
    {
        (void)movie; // every movie's fonts live in the default player context
        RenderFX::ClearFonts(nullptr);
    }
    void SetStaticString(MenuFXState& screen, MenuFX& movie) override { m_screen.SetStaticString(&screen, &movie); }
    void FreeMenuStrings() override
    {
        if (g_pMainGameClass)
            g_pMainGameClass->FreeMenuStrings();
    }
    void ReloadTexts() override
    {
        if (g_pTrackManager)
            g_pTrackManager->ReloadStrings();
        if (g_pCarManager)
            g_pCarManager->ReloadStrings();
        if (g_pMissionManager)
            g_pMissionManager->ReloadStrings();
        if (g_pEventManager)
            g_pEventManager->ReloadStrings();
    }
    void SaveProfile() override { OptionScreens::SaveProfile(); }
    void ShowCash() override
    {
        Game* game = g_pMainGameClass;
        MenuFX* owner = m_screen.GetOwner();
        if (!game || !owner)
            return;
        unsigned short money[kMoneyTextSize] = {};
        game->FormatMoney(g_pProfileManager ? g_pProfileManager->GetMoney() : 0, money, kMoneyTextSize, false);
        owner->SetText("_root.CurrentCash.CashTexts.txtCash", UTF16ToUTF8(money).c_str(), false);
        owner->SetText("_root.CurrentCash.CashTexts.txtEarnings", GetStringUTF8(AbstractMenu::kEarningsTextId).c_str(), false);
    }

private:
    LanguageMenu& m_screen;
};
} // namespace

LanguageMenu::LanguageMenu(const char* clipName) : AbstractMenu(clipName) {}

LanguageMenu::~LanguageMenu() = default;

int LanguageMenu::LanguageOfButton(const char* name)
{
    if (!name)
        return 0;
    for (int i = 0; i < kLanguages; ++i)
        if (std::strcmp(name, kButtons[i].clicked) == 0)
            return i + 1;
    return 0;
}

const char* LanguageMenu::SelectedButton(int language)
{
    return language >= 1 && language <= kLanguages ? kButtons[language - 1].selected : nullptr;
}

void LanguageMenu::ShowPage(bool second)
{
    OptionScreens::SetVisible(*this, "LanguageMenu.btnLeftArrow", second);
    OptionScreens::SetVisible(*this, "LanguageMenu.AllTabs.tab_2", second);
    OptionScreens::SetVisible(*this, "LanguageMenu.btnRightArrow", !second);
    OptionScreens::SetVisible(*this, "LanguageMenu.AllTabs.tab_1", !second);
}

void LanguageMenu::GotFocus()
{
    const bool korean = USE_KR_LANG != 0;
    for (const char* clip : kKoreanEdition)
        OptionScreens::SetVisible(*this, clip, korean);
    for (const char* clip : kOtherEditions)
        OptionScreens::SetVisible(*this, clip, !korean);
    const int language = CSingleton<CGameSettings>::GetInstance()->m_nLanguage;
    ShowPage(language == kKorean);
    AbstractMenu::GotFocus();
    if (const char* button = SelectedButton(language))
        if (m_pOwner)
            m_pOwner->GotoFrame(OptionScreens::Find(*this, button), "Selected", false);
}

void LanguageMenu::Hide()
{
    AbstractMenu::Hide();
}

void LanguageMenu::ChangeLanguage(int language)
{
    GameSteps steps(*this);
    ChangeLanguage(language, steps);
}

void LanguageMenu::ChangeLanguage(int language, ChangeSteps& steps)
{
    Game* game = g_pMainGameClass;
    if (!game || language < 1 || language > kLanguages)
        return;
    struct Movie
    {
        MenuFX* movie;
        MenuFXState** screens;
        int count;
    };
    const Movie movies[] = {{game->m_pHudFX, game->m_hudScreens, game->m_nHudScreens},
                            {game->m_pRewardFX, game->m_rewardScreens, game->m_nRewardScreens},
                            {game->m_pInGameMenuFX, game->m_inGameMenuScreens, game->m_nInGameMenuScreens},
                            {game->m_pMainMenuFX, game->m_mainMenuScreens, game->m_nMainMenuScreens}};
    steps.SetLanguage(language);
    steps.LoadMenuStrings();
    for (const Movie& m : movies)
        if (m.movie)
            steps.ClearFonts(*m.movie);
    for (const Movie& m : movies)
    {
        if (!m.movie || !m.screens)
            continue;
        for (int i = 0; i < m.count; ++i)
            if (m.screens[i])
                steps.SetStaticString(*m.screens[i], *m.movie);
    }
    steps.FreeMenuStrings();
    steps.ReloadTexts();
    steps.SaveProfile();
    steps.ShowCash();
}

void LanguageMenu::OnEvent(RenderFX::Event& event)
{
    if (event.type == RenderFX::CLICKED)
    {
        if (OptionScreens::IsNamed(event, "btnRightArrow"))
            ShowPage(true);
        else if (OptionScreens::IsNamed(event, "btnLeftArrow"))
            ShowPage(false);
        else if (const int language = LanguageOfButton(event.name))
            ChangeLanguage(language);
    }
    AbstractMenu::OnEvent(event);
}
