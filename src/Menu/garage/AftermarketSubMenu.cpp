/*
 * Lets the player inspect, buy and fit the three parts of one category on the active car. Focus
 * loads the car's parts catalogue and selects part 0; a click on a choice changes m_nPart, and the
 * description, price, buttons and effect lines are then rebuilt from it. "btnBuy" only prepares
 * the congratulations text, while "btnYes" runs the purchase: check, charge, mark as bought, fit,
 * redraw, save. The state lives in the set-up's part words, laid out as in AftermarketMenu, and
 * one group number indexes both those words and the catalogue.
 */
#include "Menu/garage/AftermarketSubMenu.h"

#include "Menu/MenuFX.h"
#include "Menu/career/CareerScreens.h"
#include "Menu/garage/AftermarketMenu.h"
#include "app/AppLog.h"
#include "career/CarManager.h"
#include "career/CarSetup.h"
#include "career/ModifierInfo.h"
#include "career/ProfileManager.h"
#include "career/StringManager.h"
#include "career/str_utils.h"
#include "game/Game.h"
#include "game/GameText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr const char* kDesc = "AftermarketSubMenu.Texts.Desc.";
constexpr const char* kUseButton = "AftermarketSubMenu.btnUse";
constexpr const char* kBuyButton = "AftermarketSubMenu.btnBuy";
constexpr const char* kCannotBuy = "AftermarketSubMenu.btnCannotBuy";
constexpr const char* kCongratsField = "Congrats.PopupCongrats.TxtCongrats";
constexpr const char* kChoiceName = "btnChoice";
// The number of characters in kChoiceName, so name + 9 points at the digit of "btnChoice2".
constexpr size_t kChoiceNameLength = 9;
constexpr int kTextSize = 64;
constexpr int kCongratsSize = 512;
constexpr int kPathSize = 128;
constexpr int kBitsPerLevel = 3;
constexpr int kBoughtBit = 1;
constexpr int kUsedBit = 2;
constexpr int kLevelMask = 7;
constexpr int kTorqueEffect = 0;
constexpr int kWeightEffect = 2;

std::string DescPath(const char* clip)
{
    return std::string(kDesc) + clip;
}

void ShowButton(MenuFX* movie, const char* path, bool on)
{
    if (!movie)
        return;
    movie->SetEnabled(path, on);
    movie->SetVisible(path, on);
}

// The group's word with level fitted alone.
int Fitted(int word, int level)
{
    // The in-use bit is cleared at each level before one is set, so a group never has two fitted
    // parts. Available and bought bits stay: word 31 (level 0 fitted, level 1 bought) with level 1
    // gives 31 - 4 + 32 = 59.
    int out = word;
    for (int k = 0; k < ModifierGroupInfo::kMaxParts; ++k)
        out &= ~(1 << (k * kBitsPerLevel + kUsedBit));
    return out | 1 << (level * kBitsPerLevel + kUsedBit);
}
} // namespace

AftermarketSubMenu::AftermarketSubMenu(const char* clipName) : AbstractMenu(clipName) {}

AftermarketSubMenu::~AftermarketSubMenu() = default;

bool AftermarketSubMenu::LowerIsBetter(int effect)
{
    return effect == kWeightEffect || effect == 3 || effect == 6;
}

std::string AftermarketSubMenu::EffectText(int effect, float value)
{
    Game* game = g_pMainGameClass;
    unsigned short number[kTextSize] = {};
    // The number is formatted without its sign, which is added below from the unrounded value. A
    // weight effect of -12.4 becomes magnitude 12 with a minus, in green.
    const int magnitude = static_cast<int>(std::lround(std::fabs(value)));
    if (game)
    {
        if (effect == kTorqueEffect)
            game->FormatTorque(magnitude, number, kTextSize, false);
        else if (effect == kWeightEffect)
            game->FormatWeight(magnitude, number, kTextSize, false);
        else
            game->FormatPercentage(magnitude, number, kTextSize);
    }
    // Colour and sign are independent: +5 on effect 3 is shown with a plus but in red, because
    // lower is better there.
    const bool better = LowerIsBetter(effect) ? value < 0.f : value > 0.f;
    const char* colour = better ? "#00FF00" : "#FF0000";
    const char* sign = value > 0.f ? "+" : "-";
    return std::string("<font color=\"") + colour + "\">" + sign + UTF16ToUTF8(number) + "</font>";
}

bool AftermarketSubMenu::AllTopPartsBought(const CarSetup& setup)
{
    for (int group = 0; group < kPartGroups; ++group)
    {
        const int word = setup.m_partWords[group];
        for (int level = kHighestSearchedLevel; level >= 0; --level)
        {
            // Only the highest available level of a group counts, and a group with none available
            // passes. Word 11 (level 0 bought, level 1 only available) fails; word 27, with level
            // 1 bought too, passes.
            if (!AftermarketMenu::IsAvailable(word, level))
                continue;
            if (!AftermarketMenu::IsBought(word, level))
                return false;
            break;
        }
    }
    return true;
}

CarSetup* AftermarketSubMenu::Setup() const
{
    // Looked up on each call instead of being kept in a member, so callers must handle null each
    // time.
    return g_pProfileManager ? g_pProfileManager->GetActiveCarSetup() : nullptr;
}

int AftermarketSubMenu::Group() const
{
    return AftermarketMenu::GroupOf(AftermarketMenu::CurrentCategory());
}

int AftermarketSubMenu::Word() const
{
    return AftermarketMenu::PartWord(Setup(), AftermarketMenu::CurrentCategory());
}

const ModifierInfo* AftermarketSubMenu::Part() const
{
    const int group = Group();
    // Null here means there is no price to charge: SetProductDesc then leaves the price blank and
    // TryBuy refuses the purchase.
    if (!m_catalogue || group < 0 || group >= m_nGroups)
        return nullptr;
    const ModifierGroupInfo& info = m_catalogue[group];
    return m_nPart >= 0 && m_nPart < info.GetPartCount() ? &info.m_parts[static_cast<size_t>(m_nPart)] : nullptr;
}

void AftermarketSubMenu::GotFocus()
{
    AbstractMenu::GotFocus();
    const int category = AftermarketMenu::CurrentCategory();
    m_nTextBase = kPartTextBase[category];
    // For category 1 the names start at 68674 and the descriptions at 68695.
    m_nDescBase = m_nTextBase + kPartDescOffset;
    m_nPart = 0;
    // The old catalogue is dropped before the car is looked up, so without a car or car manager
    // Part() returns null instead of a part of the previous car.
    m_catalogue.reset();
    m_nGroups = 0;
    CarSetup* setup = Setup();
    m_bNoCar = setup == nullptr;
    if (setup && g_pCarManager)
    {
        int groups = 0;
        // The unique_ptr takes ownership of the returned array and frees it with delete[]; the
        // count is used only when there is an array.
        m_catalogue.reset(g_pCarManager->GetCarModifiers(setup->m_nCarIndex, groups));
        m_nGroups = m_catalogue ? groups : 0;
    }
    // These two come last because they read the part, text bases and catalogue set above.
    SetButtons();
    SetProductDesc();
}

void AftermarketSubMenu::SetButtons()
{
    MenuFX* movie = m_pOwner;
    if (!movie || !Setup())
        return;
    const int category = AftermarketMenu::CurrentCategory();
    m_nTextBase = kPartTextBase[category];
    m_nDescBase = m_nTextBase + kPartDescOffset;
    movie->SetText(DescPath("TitleMain.txtProduct").c_str(),
                   GetStringUTF8(AftermarketMenu::kCategoryNameText + category).c_str(), false);
    movie->SetText(DescPath("DescriptionMain.txtDescription").c_str(),
                   GetStringUTF8(AftermarketMenu::kCategoryDescText + category).c_str(), false);
    const int word = Word();
    // Buttons count from 1 and parts from 0: for category 0, btnChoice3 takes text 68682 and the
    // state of level 2.
    for (int k = 1; k <= kChoices; ++k)
    {
        char path[kPathSize];
        std::snprintf(path, sizeof(path), "AftermarketSubMenu.btnChoice%d", k);
        gameswf::character* button = movie->Find(path);
        CareerScreens::SetText(movie, button, "txtTitle.field", GetStringUTF8(m_nTextBase + k - 1));
        if (button)
            movie->GotoFrame(button, "Idle", true);
        CareerScreens::GotoLabel(movie, button, "Status",
                                 AftermarketMenu::StatusLabel(AftermarketMenu::StateOf(word, k - 1)));
    }
}

void AftermarketSubMenu::SetProductButtons()
{
    const int word = Word();
    // At most one of the two buttons shows. For part 0, word 1 (available) gives buy, word 3 (also
    // bought) gives use, and word 7 (also in use) gives neither.
    const bool bought = AftermarketMenu::IsBought(word, m_nPart);
    const bool used = AftermarketMenu::IsUsed(word, m_nPart);
    ShowButton(m_pOwner, kUseButton, bought && !used);
    ShowButton(m_pOwner, kBuyButton, AftermarketMenu::IsAvailable(word, m_nPart) && !bought && !used);
}

void AftermarketSubMenu::SetProductDesc()
{
    MenuFX* movie = m_pOwner;
    CarSetup* setup = Setup();
    Game* game = g_pMainGameClass;
    if (!movie || !setup)
        return;
    movie->SetText(DescPath("txtProduct").c_str(), GetStringUTF8(m_nTextBase + m_nPart).c_str(), false);
    movie->SetText(DescPath("txtDescription").c_str(), GetStringUTF8(m_nDescBase + m_nPart).c_str(), false);
    SetProductButtons();

    const int word = Word();
    const bool owned = AftermarketMenu::IsBought(word, m_nPart) || AftermarketMenu::IsUsed(word, m_nPart);
    const ModifierInfo* part = Part();
    const int price = part ? part->GetPrice() : 0;
    // Stays empty for an owned part or one not in the catalogue, and is still written below so
    // that the price of the part shown before is cleared.
    std::string priceText;
    if (part && !owned && game)
    {
        unsigned short money[kTextSize] = {};
        game->FormatMoney(price, money, kTextSize, false);
        priceText = UTF16ToUTF8(money);
    }
    movie->SetText(DescPath("txtPrice").c_str(), priceText.c_str(), false);
    const int cash = g_pProfileManager ? g_pProfileManager->GetMoney() : 0;
    // Cash equal to the price is enough, so the cannot-buy clip appears only when the player has
    // less.
    movie->SetVisible(kCannotBuy, part && cash < price && !AftermarketMenu::IsBought(word, m_nPart));
    ShowEffects(*setup);
}

void AftermarketSubMenu::ShowEffects(CarSetup& setup)
{
    MenuFX* movie = m_pOwner;
    const int group = Group();
    float effects[kEffects] = {};
    if (g_pCarManager && group >= 0)
    {
        // The effects compare the real set-up with a copy that has the chosen part fitted, so
        // looking at a part changes nothing on the car.
        CarSetup trial = setup;
        trial.m_partWords[group] = Fitted(trial.m_partWords[group], m_nPart);
        g_pCarManager->GetModifierEffects(&setup, &trial, effects);
    }
    int line = 1;
    for (int e = 0; e < kEffects && line <= kStatLines; ++e)
    {
        if (effects[e] == 0.f)
            continue;
        char path[kPathSize];
        std::snprintf(path, sizeof(path), "%sModifiedStat%d", kDesc, line++);
        gameswf::character* stat = movie->Find(path);
        movie->SetVisible(path, true);
        CareerScreens::SetText(movie, stat, "txtStat", GetStringUTF8(AftermarketMenu::kStatLabelText + e));
        CareerScreens::SetText(movie, stat, "txtStatResult", EffectText(e, effects[e]), true);
    }
    // No line was used, so the first one carries the no-effect text with an empty result; line
    // then becomes 2 so that the loop below hides the other two.
    if (line == 1)
    {
        const std::string path = DescPath("ModifiedStat1");
        gameswf::character* stat = movie->Find(path.c_str());
        movie->SetVisible(path.c_str(), true);
        CareerScreens::SetText(movie, stat, "txtStat", GetStringUTF8(kNoEffectText));
        CareerScreens::SetText(movie, stat, "txtStatResult", std::string(), true);
        line = 2;
    }
    for (; line <= kStatLines; ++line)
    {
        char path[kPathSize];
        std::snprintf(path, sizeof(path), "%sModifiedStat%d", kDesc, line);
        movie->SetVisible(path, false);
    }
}

void AftermarketSubMenu::BuyProduct()
{
    CarSetup* setup = Setup();
    const int group = Group();
    if (!setup || group < 0)
        return;
    // No money is taken here: TryBuy has already charged the price, so the cash display is
    // refreshed after the charge.
    ShowCash();
    // Part 1 sets bit 1 * 3 + 1 = 4, which adds 16 to the word.
    setup->m_partWords[group] |= 1 << (m_nPart * kBitsPerLevel + kBoughtBit);
    Game* game = g_pMainGameClass;
    // Tested after the bought bit is set, so that the part just bought counts towards the
    // achievement.
    if (game && game->IsAchievementLocked(kAllPartsAchievement) && AllTopPartsBought(*setup))
        game->AwardAchievement(kAllPartsAchievement);
    ShowButton(m_pOwner, kUseButton, true);
    ShowButton(m_pOwner, kBuyButton, false);
}

void AftermarketSubMenu::ActivateProduct()
{
    CarSetup* setup = Setup();
    const int group = Group();
    if (!setup || group < 0)
        return;
    // The word must change before UpdateSpecsWithModifiers, which is given the set-up to work
    // from. Saving is left to the callers.
    setup->m_partWords[group] = Fitted(setup->m_partWords[group], m_nPart);
    if (g_pCarManager)
        g_pCarManager->UpdateSpecsWithModifiers(setup);
    // Setup() returned a set-up, which it can do only with a profile manager, so the pointer needs
    // no test here.
    g_pProfileManager->SetActiveCarSetupIdx(g_pProfileManager->GetActiveCarSetupIdx());
    ShowButton(m_pOwner, kUseButton, false);
}

void AftermarketSubMenu::ShowCongratulations()
{
    if (!m_pOwner)
        return;
    const unsigned short* format = GetStringShort(kCongratsText);
    if (!format)
        return;
    std::vector<unsigned short> name(kTextSize);
    strlcpy(name.data(), GetStringUTF8(m_nTextBase + m_nPart).c_str(), kTextSize);
    static const unsigned short kLineFeed[] = {'\n', 0};
    std::vector<unsigned short> text(kCongratsSize);
    char kinds[3] = {};
    // The text serves as a format only if it takes exactly two strings, the line feed and the part
    // name. Otherwise it is copied as it stands, since snprintf would read arguments that do not
    // match.
    if (FormatArguments(format, kinds, 3) == 2 && kinds[0] == 's' && kinds[1] == 's')
        snprintf(text.data(), kCongratsSize, format, kLineFeed, name.data());
    else
        strlcpy(text.data(), format, kCongratsSize);
    m_pOwner->SetText(kCongratsField, UTF16ToUTF8(text.data()).c_str(), true);
}

void AftermarketSubMenu::TryBuy()
{
    CarSetup* setup = Setup();
    const ModifierInfo* part = Part();
    const int word = Word();
    if (!setup || !part || !g_pProfileManager)
        return;
    // Checked before the charge, so a second "btnYes" for the same part costs nothing.
    if (!AftermarketMenu::IsAvailable(word, m_nPart) || AftermarketMenu::IsBought(word, m_nPart))
    {
        appPrint("Aftermarket: part %d of group %d is %s; nothing is charged", m_nPart, Group(),
                 AftermarketMenu::IsBought(word, m_nPart) ? "already bought" : "not available");
        return;
    }
    // When the purchase is refused, the set-up, the screen and the saved profile stay as they
    // were.
    if (!g_pProfileManager->AttemptToBuyModifier(part->GetPrice()))
        return;
    // Buying comes before fitting because BuyProduct shows the use button and ActivateProduct
    // hides it again. The single save at the end then holds both changes.
    BuyProduct();
    ActivateProduct();
    SetButtons();
    SetProductDesc();
    g_pProfileManager->SaveActiveProfile();
}

void AftermarketSubMenu::OnEvent(RenderFX::Event& event)
{
    // Without a car the screen's own clicks are skipped, but the event still reaches the base
    // handler below.
    if (event.type == RenderFX::CLICKED && event.name && !m_bNoCar && Setup())
    {
        const char* name = event.name;
        if (std::strstr(name, kChoiceName) && std::strlen(name) > kChoiceNameLength)
        {
            const int n = std::atoi(name + kChoiceNameLength);
            // atoi gives 0 when no digits follow, so such names are dropped along with numbers
            // above 3; "btnChoice2" selects part 1.
            if (n >= 1 && n <= kChoices)
            {
                m_nPart = n - 1;
                SetProductDesc();
            }
        }
        else if (std::strcmp(name, "btnUse") == 0)
        {
            const int word = Word();
            // The word is tested again at the click, so a part that is not bought, or is already
            // fitted, causes no change and no save.
            if (AftermarketMenu::IsBought(word, m_nPart) && !AftermarketMenu::IsUsed(word, m_nPart))
            {
                ActivateProduct();
                SetButtons();
                SetProductDesc();
                g_pProfileManager->SaveActiveProfile();
            }
        }
        else if (std::strcmp(name, "btnBuy") == 0)
            ShowCongratulations();
        else if (std::strcmp(name, "btnYes") == 0)
            TryBuy();
    }
    AbstractMenu::OnEvent(event);
}
