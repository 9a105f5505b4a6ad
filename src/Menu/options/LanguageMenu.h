// The language screen ("LanguageMenu", in the front end and the in-race
// menus): a language button switches the game's language at once. Every
// movie's font caches are cleared, every registered screen of every movie
// re-applies its static texts, the game-data managers reload their texts and
// the profile (with the settings) is saved. The buttons lie on two pages:
// Korean on the second, the others on the first.
#pragma once

#include "Menu/AbstractMenu.h"

class LanguageMenu : public AbstractMenu
{
public:
    static constexpr int kLanguages = 7; // 1 English .. 7 Korean
    static constexpr int kKorean = 7;

    // The work of a language change, one call per step; the screen's own
    // steps by default, a test's in their place. The change calls them in
    // this order: SetLanguage; LoadMenuStrings; ClearFonts once per movie that
    // exists (HUD, rewards, in-race menus, main menu); SetStaticString for
    // every screen registered to each of those movies in the same order;
    // FreeMenuStrings; ReloadTexts; SaveProfile; ShowCash.
    class ChangeSteps
    {
    public:
        virtual ~ChangeSteps() = default;
        virtual void SetLanguage(int language) = 0;
        virtual void LoadMenuStrings() = 0;
        virtual void ClearFonts(MenuFX& movie) = 0;
        virtual void SetStaticString(MenuFXState& screen, MenuFX& movie) = 0;
        virtual void FreeMenuStrings() = 0;
        virtual void ReloadTexts() = 0; // the track, car, licence-test and event managers'
        virtual void SaveProfile() = 0;
        virtual void ShowCash() = 0; // the root's cash and earnings texts
    };

    explicit LanguageMenu(const char* clipName);
    ~LanguageMenu() override;

    // The page of the current language, then the base's GotFocus, then the
    // current language's button at "Selected" (none for a language outside
    // 1..7).
    void GotFocus() override;
    // The base's Hide only.
    void Hide() override;
    // Clicks: the arrows turn the page; a language button changes the
    // language (also to the current one). Every event then goes to the base.
    void OnEvent(RenderFX::Event& event) override;

    // The language a clicked button names (1..7), 0 for any other clip.
    static int LanguageOfButton(const char* name);
    // The clip that shows the language as "Selected", null outside 1..7.
    static const char* SelectedButton(int language);
    // Shows the page of Korean (second) or of the others (first).
    void ShowPage(bool second);
    // The change to language with the screen's own steps.
    void ChangeLanguage(int language);
    // The change as the steps do it, over the Game's four movies and the
    // screens registered to each (nothing without a Game).
    static void ChangeLanguage(int language, ChangeSteps& steps);
};
