// "AftermarketMenu": the seven part categories of the active car in the
// five-panel carousel "Files" ("MarketFile_1".."MarketFile_5"). Each panel
// shows its category's name, picture and the states of its three parts; a
// category the car cannot take is locked, and "btnSelect" refuses it. The
// category is AbstractMenu::m_currentProduct, which "AftermarketSubMenu"
// opens. Renderer thread only.
#pragma once

#include "Menu/AbstractMenu.h"
#include "Menu/career/PanelCarousel.h"

struct CarSetup;

class AftermarketMenu : public AbstractMenu
{
public:
    static constexpr int kCategories = 7;
    static constexpr int kPartsShown = 3;            // parts 0..2 of a category
    static constexpr int kCategoryNameText = 68651;  // + category
    static constexpr int kCategoryDescText = 68658;  // + category
    static constexpr int kStatLabelText = 67680;     // + effect index
    // The part group (of the set-up's part words) of each category.
    static constexpr int MODIFIER_INDEX[kCategories] = {5, 3, 1, 6, 4, 0, 2};

    // What a part level of a group is for the car.
    enum PartState
    {
        PART_NONE = 0,
        PART_BOUGHT = 1,
        PART_USED = 2,
    };

    explicit AftermarketMenu(const char* clipName = "AftermarketMenu");
    ~AftermarketMenu() override;

    using AbstractMenu::Update;
    void Create() override;
    // The carousel at rest and the categories read from the active car set-up.
    void GotFocus() override;
    void Update() override;
    void OnEvent(RenderFX::Event& event) override;
    // The garage tour's first step while the profile has not seen it.
    void PlayTutorial() override;
    // One carousel tick; safe before the screen's clips are found.
    void UpdateDrag() override;

    void UpdateProductInfos();
    // Negative: the next category, positive: the previous one; then UpdateProductInfos.
    void UpdateProductIndex(int step);
    void ConstrainProductAnimation(int& position) const;

    // --- the part words of a set-up, shared with the sub-screen ---
    // Bit 3k available, 3k + 1 bought, 3k + 2 in use; levels 0..8.
    static bool IsAvailable(int word, int level);
    static bool IsBought(int word, int level);
    static bool IsUsed(int word, int level);
    static PartState StateOf(int word, int level);
    // "Used", "Bought" or "None" (the sub-screen's part status).
    static const char* StatusLabel(PartState state);
    // "Equiped", "Bought" or "None" (the carousel's status icons).
    static const char* IconLabel(PartState state);
    // The "Pieces" label of a category ("" outside 0..6).
    static const char* PiecesLabel(int category);
    // The group of a category, -1 outside 0..6.
    static int GroupOf(int category);
    // The part word of a category in the set-up (0 without one or outside 0..6).
    static int PartWord(const CarSetup* setup, int category);
    // A category counts as available when bit 3 of its group's word is set.
    static bool CategoryAvailable(int word);
    // AbstractMenu::m_currentProduct brought into 0..6.
    static int CurrentCategory();

    bool IsCategoryAvailable(int category) const;
    PartState GetPartState(int category, int part) const;
    const MenuCarouselState& GetCarousel() const { return m_carousel.State(); }

private:
    void ReadCategories();
    void FillPanel(int n);

    PanelCarousel m_carousel;
    bool m_available[kCategories] = {};
    PartState m_states[kCategories][kPartsShown] = {};
};
