// The aftermarket: part words read as states, the category carousel, the
// effects shown for a part, and buying and fitting parts on a real profile
// in a temporary save folder.
#include "GarageFixture.h"

#include "game/Game.h"
#include "game/GameText.h"

#include <string>

namespace garagetest
{
namespace
{

constexpr int kEngineCategory = 0; // group 5
constexpr int kTireCategory = 1;   // group 3
constexpr int kWeightCategory = 2; // group 1
constexpr int kEngineGroup = 5;
constexpr int kWeightGroup = 1;
// Each level owns three bits of a part word: available at bit 3n, bought at 3n + 1 and in use at
// 3n + 2. Levels 0, 1 and 2 on sale therefore give 0x1 + 0x8 + 0x40 = 0x49.
constexpr int kLevels0To2 = 0x49; // available bits of levels 0..2

tools::PartSpec Part(uint32_t price, std::vector<tools::PartEffectSpec> effects)
{
    tools::PartSpec part;
    part.values[3] = price;
    part.effects = std::move(effects);
    return part;
}

// Three parts per group at 1000, 2000 and 3000; the engine's raise and lower
// the whole torque curve by 12 %, the weight group's take 30 kg off and put 30 on;
// the third part of each group changes nothing.
std::vector<tools::PartGroupSpec> Catalogue()
{
    std::vector<tools::PartGroupSpec> groups(tools::kPartGroupCount);
    for (auto& g : groups)
        g.parts = {Part(1000, {}), Part(2000, {}), Part(3000, {})};
    // A percentage is stored doubled with its low bit set: 12 becomes 25 and -12 becomes -23. The
    // negative one is written as a product because shifting a negative number left is not well
    // defined before C++20. The weight values below are plain, not doubled.
    groups[kEngineGroup].parts[0].effects = {{1024, 0, 12 << 1 | 1}};
    groups[kEngineGroup].parts[1].effects = {{1024, 0, -12 * 2 + 1}};
    groups[kWeightGroup].parts[0].effects = {{8, 0, -30}};
    groups[kWeightGroup].parts[1].effects = {{8, 0, 30}};
    return groups;
}

class AftermarketTest : public GarageTest
{
protected:
    // The car is added and owned before its part words are filled, since Owned() refers to set-up
    // 0. Each test starts with parts 1 to 3 of each group on sale, none bought, 10000 in cash and
    // the achievements locked.
    void SetUp() override
    {
        GarageTest::SetUp();
        LoadTexts({{AftermarketSubMenu::kNoEffectText, u"No change"},
                   {AftermarketSubMenu::kCongratsText, u"Fit it?%s%s"},
                   {AftermarketMenu::kStatLabelText, u"Torque"},
                   {AftermarketMenu::kStatLabelText + 2, u"Weight"},
                   {68680, u"Intake"},
                   {68682, u"Turbo"}});
        TestCar spec{0, 1};
        spec.parts = Catalogue();
        car = AddTestCar(300, spec);
        OwnCars({car}, 0);
        for (int& w : Owned().m_partWords)
            w = kLevels0To2;
        SetMoney(10000);
        game->ResetAchievements();
    }
    // A reference into the live profile: writing through it changes the set-up at once, but
    // nothing reaches the save folder until the game saves. It is set-up 0, whichever car is
    // active.
    CarSetup& Owned() { return profiles->GetAllCarSetup()[0]; }
    void SetMoney(int money) { profiles->GetProfileData()->m_stats.m_stats[GS_MONEY] = money; }
    // The category has to be chosen before the screens are pushed, as they open on
    // m_currentProduct. Two screens are stacked, so a test that closes them needs two Pop() calls.
    void OpenParts(int category)
    {
        AbstractMenu::m_currentProduct = category;
        Push("AftermarketMenu");
        Push("AftermarketSubMenu");
    }
    // Choices count from 1 and levels from 0: Choose(3) selects level 2, whose bits are 0x40, 0x80
    // and 0x100.
    void Choose(int n)
    {
        const std::string path = "btnChoice" + std::to_string(n);
        Click(*parts, path.c_str());
    }
    // Confirms the purchase of the selected part. The tests also call it without pressing "btnBuy"
    // first, so the checks for money and for a part already bought have to hold here too.
    void Yes() { Click(*parts, "Congrats.btnYes"); }
    int Word(int group) { return Owned().m_partWords[group]; }

    int car = -1;
};

TEST_F(AftermarketTest, PartWordsReadAsStates)
{
    // For level n the word is read from bit 3n: 0x7 << 3 sets all three bits of level 1, and 0x2
    // << 24 only the bought bit of level 8, the last one. Level 9 reads as nothing even in a word
    // with all bits set.
    const struct
    {
        int word;
        int level;
        const char* status; // sub-screen
        const char* icon;   // carousel
        bool available;
    } cases[] = {
        {0, 0, "None", "None", false},
        {0x1, 0, "None", "None", true},
        {0x3, 0, "Bought", "Bought", true},
        {0x7, 0, "Used", "Equiped", true},
        {0x4, 0, "Used", "Equiped", false}, // in use wins even without the other bits
        {0x7 << 3, 1, "Used", "Equiped", true},
        {0x2 << 24, 8, "Bought", "Bought", false},
        {-1, 9, "None", "None", false}, // past the nine levels of a word
    };
    for (const auto& c : cases)
    {
        const AftermarketMenu::PartState state = AftermarketMenu::StateOf(c.word, c.level);
        EXPECT_STREQ(AftermarketMenu::StatusLabel(state), c.status) << c.word << " " << c.level;
        EXPECT_STREQ(AftermarketMenu::IconLabel(state), c.icon) << c.word << " " << c.level;
        EXPECT_EQ(AftermarketMenu::IsAvailable(c.word, c.level), c.available) << c.word << " " << c.level;
    }
    // A category is open to the car by bit 3 alone (level 1 on sale).
    EXPECT_TRUE(AftermarketMenu::CategoryAvailable(0x8));
    // Levels 0 and 2 on sale are not enough while level 1 is missing.
    EXPECT_FALSE(AftermarketMenu::CategoryAvailable(0x1 | 0x40));
}

TEST_F(AftermarketTest, TheCarouselShowsTheCategoriesAndRefusesALockedOne)
{
    // 0x4 and 0x2 are level 0's in-use and bought bits, 0x10 is level 1's bought bit. Level 2 is
    // merely on sale, which the carousel shows as "None".
    Owned().m_partWords[kEngineGroup] = kLevels0To2 | 0x4 | 0x2 | 0x10; // level 0 in use, level 1 bought
    Owned().m_partWords[3] = 0;                                        // no tires for this car
    AbstractMenu::m_currentProduct = kEngineCategory;
    Push("AftermarketMenu");
    // MarketFile_3 is the centre panel and holds the current category. The engine is the first
    // one, so the two panels before it have nothing to show.
    EXPECT_FALSE(Visible(*market, "Files.MarketFile_1"));
    EXPECT_FALSE(Visible(*market, "Files.MarketFile_2"));
    EXPECT_TRUE(Visible(*market, "Files.MarketFile_3"));
    EXPECT_TRUE(AtLabel(*market, "Files.MarketFile_3.Pieces", "Engine"));
    EXPECT_TRUE(AtLabel(*market, "Files.MarketFile_3.StatusIcon.StatusColor1", "Equiped"));
    EXPECT_TRUE(AtLabel(*market, "Files.MarketFile_3.StatusIcon.StatusColor2", "Bought"));
    EXPECT_TRUE(AtLabel(*market, "Files.MarketFile_3.StatusIcon.StatusColor3", "None"));
    EXPECT_FALSE(Visible(*market, "Files.MarketFile_3.LockedOverlay"));
    EXPECT_TRUE(AtLabel(*market, "Files.MarketFile_4.Pieces", "Tire"));
    EXPECT_TRUE(Visible(*market, "Files.MarketFile_4.LockedOverlay"));
    EXPECT_TRUE(AtLabel(*market, "Files.MarketFile_5.Pieces", "Weight"));
    // Frame 29 is the carousel at rest, the same value the position limits below fall back to.
    EXPECT_EQ(Frame(*market, "Files"), 29);

    Pointer(240);
    Click(*market, "btnLeftArrow"); // the next category
    EXPECT_EQ(AbstractMenu::m_currentProduct, kTireCategory);
    // With one category now before the current one, the panel left of the centre appears.
    EXPECT_TRUE(Visible(*market, "Files.MarketFile_2"));
    // The press decides and the click obeys: a press on a locked category raises the skip flag, so
    // the click that follows returns false. A press on an open category leaves the flag down.
    Send(*market, "btnSelect", RenderFX::PRESS); // locked: the click is swallowed
    EXPECT_TRUE(market->IsSkippingClick());
    EXPECT_FALSE(Send(*market, "btnSelect", RenderFX::CLICKED));
    Click(*market, "btnRightArrow");
    Click(*market, "btnRightArrow"); // no category before the first
    EXPECT_EQ(AbstractMenu::m_currentProduct, kEngineCategory);
    Send(*market, "btnSelect", RenderFX::PRESS);
    EXPECT_FALSE(market->IsSkippingClick());
    // Starting from category 0, the steps lead through 1 and 2 back to 1.
    for (int step : {1, 1, -1})
        market->UpdateProductIndex(step);
    EXPECT_EQ(AbstractMenu::m_currentProduct, 1);
    AbstractMenu::m_currentProduct = 6;
    // The ends of the list stop the carousel at rest. Category 6 has no next one, so position 10
    // is raised to 29; category 0 has no previous one, so 40 is lowered to 29. Category 3, in
    // between, may move over the whole range from 0 to 59.
    const struct
    {
        int category;
        int in;
        int out;
    } bounds[] = {{6, 10, 29}, {6, 59, 59}, {0, 40, 29}, {0, 0, 0}, {3, 0, 0}, {3, 59, 59}};
    for (const auto& b : bounds)
    {
        AbstractMenu::m_currentProduct = b.category;
        int position = b.in;
        market->ConstrainProductAnimation(position);
        EXPECT_EQ(position, b.out) << b.category << " " << b.in;
    }
}

TEST_F(AftermarketTest, TheEffectsAreSignedAndColouredByWhichWayIsBetter)
{
    // Green means better, not larger: for effects 2, 3 and 6 a decrease is the gain, so -30 of
    // effect 2 is green while -3 of effect 1 is red.
    const struct
    {
        int effect;
        float value;
        const char* start;
    } texts[] = {
        {0, 17.f, "<font color=\"#00FF00\">+"}, {1, 12.f, "<font color=\"#00FF00\">+"},
        {1, -3.f, "<font color=\"#FF0000\">-"}, {2, -30.f, "<font color=\"#00FF00\">-"},
        {2, 30.f, "<font color=\"#FF0000\">+"}, {3, -5.f, "<font color=\"#00FF00\">-"},
        {6, 5.f, "<font color=\"#FF0000\">+"},  {4, 5.f, "<font color=\"#00FF00\">+"},
    };
    for (const auto& t : texts)
    {
        const std::string text = AftermarketSubMenu::EffectText(t.effect, t.value);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the text begins with the expected colour and sign. The digits after them are left open.
        EXPECT_EQ(text.rfind(t.start, 0), 0u) << t.effect << " " << t.value << ": " << text;
    }

    const struct
    {
        int category;
        int choice;
        const char* stat;
        const char* start; // the shown result's sign ("" for none); its colour is checked above
    } lines[] = {
        {kEngineCategory, 1, "Torque", "+"},
        {kEngineCategory, 2, "Torque", "-"},
        {kWeightCategory, 1, "Weight", "-"},
        {kWeightCategory, 2, "Weight", "+"},
        {kWeightCategory, 3, "No change", ""},
    };
    for (const auto& l : lines)
    {
        OpenParts(l.category);
        Choose(l.choice);
        EXPECT_EQ(Text(*parts, "Texts.Desc.ModifiedStat1.txtStat"), l.stat) << l.category << " " << l.choice;
        const std::string result = Text(*parts, "Texts.Desc.ModifiedStat1.txtStatResult");
        // With a sign given, the result must start with it (position 0). With none, the result
        // must be empty (size 0). Both cases therefore compare with zero.
        EXPECT_EQ(*l.start ? result.rfind(l.start, 0) : result.size(), 0u) << result;
        // No part in the catalogue has more than one effect, so the second and third lines stay
        // hidden. A part without effects still uses the first line, for "No change".
        EXPECT_FALSE(Visible(*parts, "Texts.Desc.ModifiedStat2")) << l.category << " " << l.choice;
        EXPECT_FALSE(Visible(*parts, "Texts.Desc.ModifiedStat3"));
        Pop();
        Pop();
    }
}

TEST_F(AftermarketTest, BuyingChargesOnceAndUsingMovesTheInUseMark)
{
    OpenParts(kEngineCategory);
    // The screen opens with the first part selected, so no Choose() is needed before the purchase.
    EXPECT_EQ(Text(*parts, "btnChoice1.txtTitle.field"), "Intake");
    EXPECT_TRUE(Visible(*parts, "btnBuy"));
    EXPECT_FALSE(Visible(*parts, "btnUse"));
    Click(*parts, "btnBuy");
    const std::string congrats = Text(*parts, "Congrats.PopupCongrats.TxtCongrats");
    EXPECT_EQ(congrats.rfind("Fit it?", 0), 0u) << congrats;
    EXPECT_NE(congrats.find("Intake"), std::string::npos) << congrats;
    // Both %s of the loaded text must have been filled in; a percent sign left over would mean a
    // placeholder was shown raw.
    EXPECT_EQ(congrats.find('%'), std::string::npos) << congrats;
    Yes();
    EXPECT_EQ(profiles->GetMoney(), 9000);
    // A bought part is fitted straight away, so level 0 gains both its bought bit 0x2 and its
    // in-use bit 0x4.
    EXPECT_EQ(Word(kEngineGroup), kLevels0To2 | 0x2 | 0x4);
    EXPECT_EQ(Owned().m_nPartsSpent, 1000);
    EXPECT_TRUE(AtLabel(*parts, "btnChoice1.Status", "Used"));
    EXPECT_EQ(Text(*parts, "Texts.Desc.txtPrice"), "");
    Yes(); // already bought: nothing is charged
    EXPECT_EQ(profiles->GetMoney(), 9000);

    Choose(3);
    Yes();
    EXPECT_EQ(profiles->GetMoney(), 6000);
    // Only one part of a group can be in use. Fitting level 2 sets 0x80 and 0x100 and clears level
    // 0's 0x4, but level 0 keeps 0x2 and can be refitted free of charge.
    EXPECT_EQ(Word(kEngineGroup), kLevels0To2 | 0x2 | 0x80 | 0x100); // level 2 in use, 0 bought
    Choose(1);
    EXPECT_TRUE(Visible(*parts, "btnUse"));
    Click(*parts, "btnUse");
    // The in-use mark moves back: 0x100 is cleared and 0x4 set, while both bought bits stay.
    EXPECT_EQ(Word(kEngineGroup), kLevels0To2 | 0x2 | 0x4 | 0x80);
    EXPECT_FALSE(Visible(*parts, "btnUse"));
    EXPECT_TRUE(AtLabel(*parts, "btnChoice3.Status", "Bought"));

    SetMoney(500); // too little for part 2: refused, nothing changes
    Choose(2);
    EXPECT_TRUE(Visible(*parts, "btnCannotBuy"));
    Yes();
    EXPECT_EQ(Word(kEngineGroup), kLevels0To2 | 0x2 | 0x4 | 0x80);
    // The refused part stays selected; GetPart() counts from 0, so 1 is the second part.
    EXPECT_EQ(parts->GetPart(), 1);

    Pop();
    Pop();
    auto restarted = Restarted();
    // The 500 set above was written to memory only. Reading 6000 shows that neither the refused
    // purchase nor closing the screens saved the profile.
    EXPECT_EQ(restarted->GetMoney(), 6000); // as last saved
    EXPECT_EQ(restarted->GetAllCarSetup()[0].m_partWords[kEngineGroup], kLevels0To2 | 0x2 | 0x4 | 0x80);
}

TEST_F(AftermarketTest, BuyingTheLastTopPartAwardsTheAchievement)
{
    // Bought is enough, as no in-use bit is set here. The engine group is then put back to
    // unbought, which leaves its level 2 as the single top part missing.
    for (int& w : Owned().m_partWords)
        w = kLevels0To2 | 0x80; // the top part (level 2) of every group bought
    Owned().m_partWords[kEngineGroup] = kLevels0To2;
    OpenParts(kEngineCategory);
    Yes(); // level 0: not the top part
    EXPECT_TRUE(game->IsAchievementLocked(AftermarketSubMenu::kAllPartsAchievement));
    Choose(3);
    Yes();
    EXPECT_FALSE(game->IsAchievementLocked(AftermarketSubMenu::kAllPartsAchievement));
    // Two purchases were charged, 1000 for level 0 and 3000 for level 2.
    EXPECT_EQ(profiles->GetMoney(), 6000);
}

TEST_F(AftermarketTest, WithoutAnActiveCarNothingIsShownOrBought)
{
    // The car is still owned; only the active index is gone. The screens have to cope with having
    // no set-up to read prices or part words from.
    profiles->GetProfileData()->m_nActiveCar = -1;
    OpenParts(kEngineCategory);
    EXPECT_TRUE(parts->HasNoCar());
    EXPECT_EQ(Text(*parts, "btnChoice1.txtTitle.field"), "");
    Yes();
    EXPECT_EQ(profiles->GetMoney(), 10000);
}

} // namespace
} // namespace garagetest
