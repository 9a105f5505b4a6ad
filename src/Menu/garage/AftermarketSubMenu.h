// "AftermarketSubMenu": the three parts of the category chosen on the
// aftermarket carousel (AbstractMenu::m_currentProduct) for the active car:
// their names and states on "btnChoice1".."btnChoice3", the chosen part's
// description, price and effect on the car, and the buy and use buttons.
// Buying takes the profile's money and fits the part at once; using fits a
// bought part. The car's parts catalogue is read at each focus and owned here.
// Renderer thread only.
#pragma once

#include "Menu/AbstractMenu.h"

#include <memory>
#include <string>

struct CarSetup;
struct ModifierGroupInfo;
struct ModifierInfo;

class AftermarketSubMenu : public AbstractMenu
{
public:
    static constexpr int kChoices = 3;
    static constexpr int kEffects = 7;
    static constexpr int kStatLines = 3;
    static constexpr int kNoEffectText = 68650;
    static constexpr int kCongratsText = 68745;
    static constexpr int kPartDescOffset = 21; // a part's description follows its name by 21 texts
    static constexpr int kAllPartsAchievement = 7;
    static constexpr int kHighestSearchedLevel = 7;
    // The part texts base of each category.
    static constexpr int kPartTextBase[7] = {68680, 68674, 68668, 68683, 68677, 68665, 68671};

    explicit AftermarketSubMenu(const char* clipName = "AftermarketSubMenu");
    // Frees the catalogue.
    ~AftermarketSubMenu() override;

    // The category's texts, part 0, the active car's catalogue (the previous
    // one freed); without an active car the no-car flag.
    void GotFocus() override;
    // Clicks on the parts, "btnUse", "btnBuy" and "btnYes".
    void OnEvent(RenderFX::Event& event) override;

    void SetButtons();
    void SetProductDesc();
    void SetProductButtons();
    void BuyProduct();
    void ActivateProduct();

    // Whether an effect is better when it is lower (the weight and
    // attributes 3 and 6).
    static bool LowerIsBetter(int effect);
    // The stat line's result text of an effect: its magnitude (torque,
    // weight or percent) in green or red with the sign it has.
    static std::string EffectText(int effect, float value);
    // Whether every group's highest available level (7 down to 0) is bought.
    static bool AllTopPartsBought(const CarSetup& setup);

    int GetPart() const { return m_nPart; }
    int GetTextBase() const { return m_nTextBase; }
    bool HasNoCar() const { return m_bNoCar; }
    int GetGroupCount() const { return m_nGroups; }

private:
    CarSetup* Setup() const;
    int Group() const;
    int Word() const;
    // The chosen part in the catalogue, null past what it holds.
    const ModifierInfo* Part() const;
    // The "btnYes" purchase: refused for a part that is bought, not
    // available or not in the catalogue.
    void TryBuy();
    void ShowEffects(CarSetup& setup);
    void ShowCongratulations();

    int m_nTextBase = kPartTextBase[0];
    int m_nDescBase = kPartTextBase[0] + kPartDescOffset;
    int m_nPart = 0; // 0..2
    std::unique_ptr<ModifierGroupInfo[]> m_catalogue;
    int m_nGroups = 0;
    bool m_bNoCar = true;
};
