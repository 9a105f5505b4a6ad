// The dealer and the garage: their orders, purchases and sales on a real
// profile in a temporary save folder, and what a restart reads back.
#include "GarageFixture.h"

#include "game/Game.h"
#include "game/GameText.h"

#include <string>
#include <vector>

namespace garagetest
{
namespace
{

class DealerGarageTest : public GarageTest
{
protected:
    // The money as the screens format it (untagged).
    std::string Money(int v)
    {
        unsigned short text[128] = {};
        game->FormatMoney(v, text, 128, false);
        return UTF16ToUTF8(text);
    }
    static bool Has(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
    // Runs the full purchase at a list position: the presses fill in the pop-up texts, the clicks
    // open the pop-up and confirm. It doesn't check that the pop-up opened, so it also serves for
    // purchases that have to be refused.
    void BuyAt(int pos)
    {
        Select(*dealer, pos);
        Send(*dealer, "btnBuy", RenderFX::PRESS);
        Click(*dealer, "btnBuy");
        Send(*dealer, "CarDealerPopup.btnYes", RenderFX::PRESS);
        Click(*dealer, "CarDealerPopup.btnYes");
    }
    // Sells whatever the garage has selected. Here the confirming button acts on the release, and
    // the press has to come first because it decides whether the release is accepted.
    void SellSelected()
    {
        Send(*garage, "btnSell", RenderFX::PRESS);
        Send(*garage, "btnSell", RenderFX::RELEASE);
        Send(*garage, "GarageSellPopup.btnYes", RenderFX::RELEASE);
    }
    int Money() const { return profiles->GetMoney(); }
};

TEST_F(DealerGarageTest, BothScreensOrderByClassAndKeyAndTheDealerPutsLockedCarsLast)
{
    const int a = AddTestCar(300, {0, 9, 1000});
    const int b = AddTestCar(301, {0, 2, 0}); // not for sale
    const int c = AddTestCar(302, {1, 1, 1000});
    // Only the last two digits of the key count in the order, so 109 ties with a's 9 and the order
    // in which the cars were added decides.
    const int d = AddTestCar(303, {0, 109, 5000}); // key 9 as well: stays after a
    const int e = AddTestCar(304, {2, 0, 100});
    // The owning order differs from both the adding order and the sorted one, so set-up indexes
    // can't be mistaken for car indexes or list positions.
    OwnCars({e, a, b, d, c}, 0);
    // Cars that can be bought come first, then locked ones, each part sorted by class and key.
    // With licence 3 and 3500, a, c and e are open; b (key 2) and d (key 9) follow, although their
    // class would put them ahead of c.
    const struct
    {
        int licence;
        int money;
        std::vector<int> dealer;
    } cases[] = {
        {3, 3500, {a, c, e, b, d}},  // b has no price, d costs more than the money
        {0, 3500, {a, b, d, c, e}},  // only class C open
        {3, 10000, {a, d, c, e, b}}, // only the car without a price
        {-1, 0, {b, a, d, c, e}},    // everything locked: the order of classes and keys
    };
    for (const auto& k : cases)
    {
        PassLicencesUpTo(k.licence);
        profiles->GetProfileData()->m_stats.m_stats[GS_MONEY] = k.money;
        AbstractMenu::m_nCrtBrandID = kBrand;
        Push("CarDealerMenu");
        EXPECT_EQ(List(), k.dealer) << "licence " << k.licence << ", money " << k.money;
        Pop();
        // Closing the dealer must drop the shared list, or the next screen would find the old
        // entries.
        EXPECT_EQ(AbstractMenu::m_carClassList, nullptr);
        // The garage lists set-up indexes and locks nothing.
        Push("GarageMenu");
        // The sorted cars are b, a, d, c, e, and they sit at set-ups 2, 1, 3, 4 and 0. The result
        // is the same for each licence and balance, as neither plays a part here.
        EXPECT_EQ(List(), (std::vector<int>{2, 1, 3, 4, 0})) << "licence " << k.licence;
        Pop();
    }
}

TEST_F(DealerGarageTest, ABuyIsMadeOnceAndOnlyWithTheMoneyAndLicence)
{
    // Opens classes 0 and 1, so the class 2 car stays locked however cheap it is.
    PassLicencesUpTo(1);
    const int cheap = AddTestCar(300, {0, 1, 1000});
    const int dear = AddTestCar(301, {0, 2, 9000});
    const int classA = AddTestCar(302, {2, 0, 500});
    AbstractMenu::m_nCrtBrandID = kBrand;
    Push("CarDealerMenu");
    ASSERT_EQ(List(), (std::vector<int>{cheap, dear, classA}));

    Select(*dealer, 0);
    // The colour chosen on the screen has to end up in the new set-up, which is checked after the
    // purchase.
    AbstractMenu::m_nCrtColorSelection = 1;
    Send(*dealer, "btnBuy", RenderFX::PRESS);
    EXPECT_TRUE(Has(Text(*dealer, "CarDealerPopup.Texts.field"), "Buy for"))
        << Text(*dealer, "CarDealerPopup.Texts.field");
    Click(*dealer, "btnBuy");
    EXPECT_TRUE(dealer->IsPopupOpen());
    Click(*dealer, "btnInspect"); // dropped while the pop-up is open
    // Inspecting would have stored the selection, so -1 shows that the click had no effect.
    EXPECT_EQ(dealer->GetSavedCarSelection(), -1);
    Send(*dealer, "CarDealerPopup.btnYes", RenderFX::PRESS);
    EXPECT_TRUE(Has(Text(*dealer, "CarDealerPopup2.PopupCongrats.TxtCongrats"), "is yours"));
    Click(*dealer, "CarDealerPopup.btnYes");
    Click(*dealer, "CarDealerPopup.btnYes"); // the pop-up is closed: nothing more is bought
    EXPECT_FALSE(dealer->IsPopupOpen());
    ASSERT_EQ(profiles->GetNumberOfCars(), 1);
    EXPECT_EQ(profiles->GetAllCarSetup()[0].m_nCarIndex, cheap);
    EXPECT_EQ(profiles->GetAllCarSetup()[0].m_nColorIndex, 1);
    EXPECT_EQ(profiles->GetActiveCarSetupIdx(), 0);
    // The starting 3500 less one price of 1000: the second click on "btnYes" charged nothing.
    EXPECT_EQ(Money(), 2500);
    EXPECT_EQ(std::string(movie.GetText("_root.CurrentCash.CashTexts.txtCash")), Money(2500));

    // The car at position 1 costs 9000 against a balance of 2500. The one at position 2 costs only
    // 500, so it is the licence alone that refuses it.
    for (int pos : {1, 2}) // too dear, then above the licences: the profile stays as it is
    {
        BuyAt(pos);
        EXPECT_EQ(profiles->GetNumberOfCars(), 1) << pos;
        EXPECT_EQ(Money(), 2500) << pos;
    }
    Pop();
    // Loading replaces the profile in memory with the saved one, so the checks below fail if the
    // purchase was not written to disk.
    ASSERT_EQ(profiles->LoadActiveProfile(), 1); // the purchase was saved
    EXPECT_EQ(profiles->GetNumberOfCars(), 1);
    EXPECT_EQ(Money(), 2500);
}

TEST_F(DealerGarageTest, TheDealerKeepsItsSelectionOnlyAcrossTheInspectScreen)
{
    AddTestCar(300, {0, 1});
    AddTestCar(301, {0, 2});
    AddTestCar(302, {0, 3});
    AbstractMenu::m_nCrtBrandID = kBrand;
    Push("CarDealerMenu");
    Select(*dealer, 2);
    Click(*dealer, "btnInspect");
    // The garage uses the same m_nCrtCarSelection, so the dealer has to bring back the selection
    // it stored on "btnInspect" when it is shown again.
    Push("GarageMenu"); // a screen over the dealer, then back
    Pop();
    EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, 2);
    Pop();
    Push("CarDealerMenu");
    // Once the dealer itself has been closed the stored selection no longer applies, and the list
    // starts at its first entry.
    EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, 0);
}

TEST_F(DealerGarageTest, PackTextsThatTakeOtherArgumentsAreShownAsTheyAre)
{
    // These placeholders do not match the arguments the screens pass. Formatting them would read
    // an argument as the wrong type, and %n would write through one, so such a text has to be
    // shown unformatted.
    LoadTexts({{CarDealerMenu::kBuyText, u"Buy %d for %s"}, {GarageMenu::kSellText, u"%n%s%s"}});
    const int car = AddTestCar(300, {0, 1, 1000, 700});
    OwnCars({car}, 0);
    AbstractMenu::m_nCrtBrandID = kBrand;
    Push("CarDealerMenu");
    Send(*dealer, "btnBuy", RenderFX::PRESS);
    EXPECT_EQ(Text(*dealer, "CarDealerPopup.Texts.field"), "Buy %d for %s");
    Pop();
    Push("GarageMenu");
    Send(*garage, "btnSell", RenderFX::PRESS);
    EXPECT_EQ(Text(*garage, "GarageSellPopup.Texts.field"), "%n%s%s");
}

TEST_F(DealerGarageTest, TheGarageActsOnTheListEntryAtTheSelection)
{
    const int classB = AddTestCar(300, {1, 0, 3000, 1500});
    const int classC = AddTestCar(301, {0, 0, 1000, 400});
    OwnCars({classB, classC}, 0); // listed as set-ups 1, 0
    // The parts money belongs to set-up 1, the class C car, which is listed first. A screen that
    // used the list position as the set-up index would show the wrong price.
    profiles->GetAllCarSetup()[1].m_nPartsSpent = 200;
    Push("GarageMenu");
    ASSERT_EQ(List(), (std::vector<int>{1, 0}));
    EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, 1); // where the active set-up 0 is listed

    Select(*garage, 0);                                            // set-up 1, the class C car
    // 400 + 200 / 2 = 500.
    EXPECT_EQ(Text(*garage, "txtSellPrice.txtField"), Money(500)); // sell base and half the parts
    Send(*garage, "btnUse", RenderFX::RELEASE);
    // List position 0 was selected, yet set-up 1 becomes active: the position is translated
    // through the list.
    EXPECT_EQ(profiles->GetActiveCarSetupIdx(), 1);
    Send(*garage, "btnSell", RenderFX::PRESS);
    EXPECT_TRUE(Has(Text(*garage, "GarageSellPopup.Texts.field"), "400")); // the sell base alone
    Send(*garage, "btnSell", RenderFX::RELEASE);
    EXPECT_TRUE(garage->IsPopupOpen());
    EXPECT_TRUE(AtLabel(*garage, "btnUse", "Disabled"));
    Click(*garage, "btnInspect"); // dropped while the pop-up is open
    EXPECT_EQ(GarageMenu::m_garageMenuSaveCurrentSelection, -1);
    Send(*garage, "GarageSellPopup.btnNo", RenderFX::RELEASE);
    EXPECT_FALSE(garage->IsPopupOpen());
    EXPECT_TRUE(AtLabel(*garage, "btnUse", "Idle"));

    Pop();
    // On closing, the garage leaves behind the set-up index of the car shown, not its list
    // position, which was 0.
    EXPECT_EQ(GarageMenu::s_garageMenuSaveCurrentProfileCarIndex, 1);
    Push("GarageMenu");
    EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, 0); // the active set-up 1
    const int money = Money();
    SellSelected();
    ASSERT_EQ(profiles->GetNumberOfCars(), 1);
    EXPECT_EQ(profiles->GetAllCarSetup()[0].m_nCarIndex, classB);
    // The sale pays the 500 shown in the price field.
    EXPECT_EQ(Money(), money + 500);
}

TEST_F(DealerGarageTest, SellingTheLastEntryActivatesTheNewLastAndSellingAllDisablesTheGarage)
{
    const int first = AddTestCar(300, {0, 1});
    const int second = AddTestCar(301, {0, 2});
    const int third = AddTestCar(302, {0, 3});
    // The active car is set-up 0 but the last list entry, so selling it tests the end of the list
    // and the shift of the set-up indexes together.
    OwnCars({third, first, second}, 0); // listed 1, 2, 0
    Push("GarageMenu");
    EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, 2);
    SellSelected();
    // Removing set-up 0 moves the other two down to 0 and 1. The selection was past the new end,
    // so it drops to position 1, and the car there becomes active.
    EXPECT_EQ(List(), (std::vector<int>{0, 1}));
    EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, 1);
    EXPECT_EQ(profiles->GetActiveCarSetupIdx(), 1);
    EXPECT_EQ(profiles->GetActiveCarSetup()->m_nCarIndex, second);

    SellSelected();
    SellSelected();
    EXPECT_EQ(profiles->GetNumberOfCars(), 0);
    // With no car left there is no valid index, and -1 stands for no active car.
    EXPECT_EQ(profiles->GetActiveCarSetupIdx(), -1);
    for (const char* button : {"btnSell", "btnSpecs", "btnUse", "btnTunning", "btnPaintShop", "btnInspect"})
        EXPECT_TRUE(AtLabel(*garage, button, "Disabled")) << button;
    EXPECT_FALSE(Visible(*garage, "txtSellPrice.txtField"));
    EXPECT_FALSE(Visible(*garage, "CarDisplay.CarName_4"));
    Send(*garage, "btnSell", RenderFX::PRESS); // no car: the click that follows is swallowed
    EXPECT_FALSE(Send(*garage, "btnSell", RenderFX::RELEASE));
    EXPECT_FALSE(garage->IsPopupOpen());
    ASSERT_EQ(profiles->LoadActiveProfile(), 1);
    EXPECT_EQ(profiles->GetNumberOfCars(), 0);
}

TEST_F(DealerGarageTest, TheSelectionIsBroughtIntoTheList)
{
    const int car = AddTestCar(300, {0, 1});
    // A stored selection goes before the active car, and both are limited to the two entries: 5
    // and 7 become 1. In the last case the stored 0 wins over active set-up 1.
    const struct
    {
        int active;
        int saved;
        int selection;
    } cases[] = {
        {-1, -1, 0}, // no active car
        {7, -1, 1},  // an active index past the cars
        {0, 5, 1},   // a kept selection past the list
        {1, 0, 0},
    };
    for (const auto& k : cases)
    {
        OwnCars({car, car}, k.active);
        GarageMenu::m_garageMenuSaveCurrentSelection = k.saved;
        Push("GarageMenu");
        EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, k.selection) << k.active << " " << k.saved;
        // The stored selection is used up on opening, so it can't affect a later visit.
        EXPECT_EQ(GarageMenu::m_garageMenuSaveCurrentSelection, -1);
        Pop();
    }
}

TEST_F(DealerGarageTest, TheGarageTutorialPlaysOncePerProfile)
{
    const int car = AddTestCar(300, {0, 1});
    OwnCars({car}, 0);
    Push("GarageMenu");
    EXPECT_TRUE(AtLabel(*garage, "AllTutos.FullTuto", "Step1"));
    // The lowest bit of this word records that the tutorial has been shown.
    EXPECT_EQ(profiles->GetProfileData()->m_tutorials[ProfileData::kGarageTutorialWord] & 1, 1);
    Pop();
    ASSERT_EQ(profiles->LoadActiveProfile(), 1); // saved with it
    EXPECT_EQ(profiles->GetProfileData()->m_tutorials[ProfileData::kGarageTutorialWord] & 1, 1);
    // The clip is still at "Step1" from the first visit. It is put back by hand so that a second
    // run of the tutorial would be noticed.
    movie.GotoFrame("GarageMenu.AllTutos.FullTuto", "Hided", false);
    Push("GarageMenu");
    EXPECT_TRUE(AtLabel(*garage, "AllTutos.FullTuto", "Hided"));
}

TEST_F(DealerGarageTest, PurchaseSaleAndTuningSurviveARestart)
{
    PassLicencesUpTo(3);
    const int owned = AddTestCar(300, {0, 1, 1000, 600, 0.5f, 0.5f});
    const int bought = AddTestCar(301, {1, 1, 2000, 800, 0.55f, 0.4f});
    OwnCars({owned}, 0);
    AbstractMenu::m_nCrtBrandID = kBrand;
    Push("CarDealerMenu");
    // The dealer lists owned cars too: the class 0 car already owned is at position 0, the class 1
    // car to buy at position 1.
    BuyAt(1);
    ASSERT_EQ(profiles->GetNumberOfCars(), 2);
    Pop();

    Push("GarageMenu");
    // After this sale the bought car moves down from set-up 1 to set-up 0, where the tuning and
    // the restart must find it.
    Select(*garage, 0); // set-up 0
    SellSelected();
    ASSERT_EQ(profiles->GetNumberOfCars(), 1);
    Pop(); // the tuning screen takes the car last shown
    Push("TunningMenu");
    ASSERT_NE(tuning->GetSetup(), nullptr);
    Send(*tuning, "MassCenter.Slider.btnRight", RenderFX::PRESS);
    Send(*tuning, "Downforce.Slider.btnLeft", RenderFX::PRESS);
    Send(*tuning, "Downforce.Slider2.btnLeft", RenderFX::PRESS);
    Send(*tuning, "Downforce.Slider2.btnLeft", RenderFX::PRESS);
    Send(*tuning, "Brakes.Slider.btnRight", RenderFX::PRESS);
    Pop();

    // The price paid and the sale base of the car sold. Nothing was spent on its parts, so the
    // sale adds no more than 600.
    const int money = 3500 - 2000 + 600;
    EXPECT_EQ(profiles->GetMoney(), money);
    // A second manager reads the save folder afresh, so the values below come from the disk and
    // not from the running profile.
    std::unique_ptr<ProfileManager> restarted = Restarted();
    ASSERT_EQ(restarted->GetNumberOfCars(), 1);
    const CarSetup& setup = restarted->GetAllCarSetup()[0];
    EXPECT_EQ(setup.m_nCarIndex, bought);
    EXPECT_EQ(restarted->GetActiveCarSetupIdx(), 0);
    EXPECT_EQ(restarted->GetMoney(), money);
    // The values follow the presses: one to the right gives a balance of 1, one to the left leaves
    // A at 95, two leave B at 90, and one to the right brings C to 5.
    EXPECT_EQ(setup.m_nBalanceTuning, 1);
    EXPECT_EQ(setup.m_nTuningA, 95);
    EXPECT_EQ(setup.m_nTuningB, 90);
    EXPECT_EQ(setup.m_nTuningC, 5);
}

} // namespace
} // namespace garagetest
