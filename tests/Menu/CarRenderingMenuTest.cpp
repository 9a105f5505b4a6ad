// The car screens' base: car-list browsing, the carousel, the slots, colours,
// the specification sheet with its refusals and the preview camera, on a
// small catalogue and the car screens' clip sets (no GL context).
#include "Menu/CarRenderingMenu.h"
#include "Menu/MenuFX.h"
#include "career/CareerWorld.h"
#include "CarScreenClips.h"
#include "ScreenMovieFixture.h"

#include "career/GameStats.h"
#include "game/Game.h"
#include "game/ReadWriteLock.h"
#include "gameswf/character.h"
#include "gameswf/sprite_instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// A car screen whose carousel and colour state the tests read and set.
class TestCarScreen : public CarRenderingMenu
{
public:
    // The base constructor only gets the name. A multi-car screen is marked here, in the body, so
    // the flag is in place before SetUp registers the screen with the movie. The assignment
    // replaces the whole flag word instead of adding a bit.
    explicit TestCarScreen(const char* name, bool multi) : CarRenderingMenu(name)
    {
        if (multi)
            m_nFlags = kFlagMultiCar;
    }
    using CarRenderingMenu::m_carAttributes;
    using CarRenderingMenu::m_nCentreSlot;
    using CarRenderingMenu::m_nSwapSlot;
};

// SWF coordinates are in twips, 20 to the pixel. Drag takes pixels and multiplies by this, so 48
// pixels reach the screen as 960.
constexpr float kTwips = 20.f;

// Builds the one movie that all four screens share. The clip names and label order matter, because
// the tests look clips up by path and compare frame numbers.
tools::ScreenMovie CarScreensMovie()
{
    tools::ScreenMovie m;
    tools::ScreenClip& dealer = m.Screen("CarDealerMenu");
    tools::AddMultiCarClips(dealer);
    // Starts hidden, so a visible button in a test can only come from the screen's own refusal
    // logic.
    dealer.Button("btnCannotBuy", 0, 280).visible = false;
    // The labels land on frames 1, 4 and 7 in the order given, which leaves frame 0 to mean that
    // no excuse was chosen.
    dealer.Clip("CarDealerPopup3").Clip("PopupCongrats").Clip("txtExcuses").Labels({"NoCash", "NoClass", "LockedCar"});
    dealer.Text("txtSellPrice", 300, 280, "");
    tools::ScreenClip& choice = m.Screen("ManyCarSelectionMenu");
    tools::AddMultiCarClips(choice);
    choice.Button("btnCannotUse", 0, 280).visible = false;
    // The order differs from the dealer's: "NoClass" is on frame 7 here and on frame 4 there. The
    // screen therefore has to find the excuse by label, and a frame number checked for one screen
    // does not hold for the other.
    choice.Clip("CannotUsePop").Clip("PopupCongrats").Clip("txtExcuses").Labels({"NoMulti", "LockedCar", "NoClass"});
    tools::AddMultiCarClips(m.Screen("GarageMenu"));
    tools::SingleCarClips single;
    single.stockColors = true;
    tools::AddSingleCarClips(m.Screen("HomeMenu"), single);
    return m;
}

// Puts the four car screens on one loaded movie over a career world. The browsing state under test
// is mostly static (list pointer, selection, slots, rotation), so SetUp and TearDown bracket each
// test, and the helpers send events in the form the screens receive from the movie.
class CarScreensTest : public careertest::CareerWorld
{
protected:
    // The order matters: the world supplies the folders and the game used below, the player
    // library must be initialised before a movie is loaded, and the screens can be registered only
    // once the movie has a root.
    void SetUp() override
    {
        CareerWorld::SetUp();
        RenderFX::Finalize();
        RenderFX::InitializationParameters params;
        RenderFX::Initialize(params);
        // Six cars with three colours each. Classes run 0, 1, 2, 3, 0, 1, so cars 0 and 4 share
        // class 0, which the class-stepping test relies on.
        for (int c = 0; c < 6; ++c)
            AddCar(100 + c, c % 4, 3);
        folders->WriteAsset("Cars.swf", tools::WriteScreenMovie(CarScreensMovie()));
        movie.Load(folders->AssetPath("Cars.swf").c_str(), nullptr);
        ASSERT_NE(movie.GetRoot(), nullptr);
        movie.Update(0, false);
        game->m_pMainMenuFX = &movie;
        MenuFXState* list[] = {&dealer, &choice, &garage, &home};
        movie.RegisterStates(list, 4);
        // The default list holds catalogue cars 0 to 4 in order, so a list position equals the car
        // index unless a test sets its own list. Car 5 stays outside it.
        SetList({0, 1, 2, 3, 4});
    }
    // The statics outlive the fixture, so they are put back by hand. The list pointer matters
    // most: it refers to the buffer of this fixture's own vector and would dangle in the next
    // test.
    void TearDown() override
    {
        // Cleared before the movie is unloaded, so the game never holds a pointer to an unloaded
        // movie.
        game->m_pMainMenuFX = nullptr;
        movie.Unload();
        AbstractMenu::m_carClassList = nullptr;
        AbstractMenu::m_carListNum = 0;
        AbstractMenu::m_nCrtCarSelection = 0;
        AbstractMenu::m_nCrtColorSelection = 0;
        AbstractMenu::m_nCtrCarIndex = 0;
        CarRenderingMenu::s_gs_car_rotation_start = false;
        CarRenderingMenu::s_gs_car_rotation_delay = 0;
        CarRenderingMenu::m_fSpinSpeed = 0.f;
        RenderFX::Finalize();
        CareerWorld::TearDown();
    }
    // The vector is moved into the member first and the static pointer taken from it afterwards,
    // because the screens read through that raw pointer for the rest of the test. A local vector
    // would be gone when this returns. An empty vector gives a count of 0, which is the empty-list
    // case.
    void SetList(std::vector<int> cars, int selection = 0)
    {
        list = std::move(cars);
        AbstractMenu::m_carClassList = list.data();
        AbstractMenu::m_carListNum = static_cast<int>(list.size());
        AbstractMenu::m_nCrtCarSelection = selection;
    }
    // A missing clip gives -1, which cannot be confused with frame 0. The cast is unchecked, so
    // the path must name a sprite and not a text field or a shape.
    int Frame(const char* path)
    {
        auto* clip = static_cast<gameswf::sprite_instance*>(movie.Find(path));
        return clip ? clip->get_current_frame() : -1;
    }
    // A missing clip also counts as not visible, so an expected false does not prove that the clip
    // exists.
    bool Visible(const char* path)
    {
        gameswf::character* clip = movie.Find(path);
        return clip && clip->get_visible();
    }
    std::string Text(const char* path)
    {
        const char* t = movie.GetText(path);
        return t ? t : "";
    }
    // A carousel event on the screen's "btnDragBg" at x pixels of the clip.
    void Drag(TestCarScreen& s, int type, float xPixels)
    {
        RenderFX::Event e;
        // The same clip names occur under several screens. The lookup starts at this screen's own
        // character and goes through its "CarDisplay", so the event carries the drag area of the
        // right screen.
        e.character = movie.Find("btnDragBg", movie.Find("CarDisplay", s.GetCharacter()));
        e.name = "btnDragBg";
        e.type = type;
        e.x = xPixels * kTwips;
        s.OnEvent(e);
    }
    void Click(TestCarScreen& s, const char* name)
    {
        RenderFX::Event e;
        e.character = movie.Find(name, s.GetCharacter());
        e.name = name;
        e.type = RenderFX::CLICKED;
        s.OnEvent(e);
    }
    // Runs n updates of ms milliseconds each. The frame time stays set in the game afterwards, so
    // later updates in the same test use it too.
    void Frames(TestCarScreen& s, int n, int ms)
    {
        game->m_nFrameTime = ms;
        for (int i = 0; i < n; ++i)
            s.Update();
    }

    // Declared before the screens, so it is destroyed after them, since members are destroyed in
    // reverse order.
    MenuFX movie;
    TestCarScreen dealer{"CarDealerMenu", true};
    TestCarScreen choice{"ManyCarSelectionMenu", true};
    TestCarScreen garage{"GarageMenu", true};
    TestCarScreen home{"HomeMenu", false};
    std::vector<int> list;
};

// --- the car list ---

TEST_F(CarScreensTest, ClassFilteredCarWrapsTheListWithATrueModulo)
{
    // Each expected car is selection plus offset, modulo the five entries, brought into 0 to 4.
    // For example 4 + 7 = 11 gives 1, and 2 - 12 = -10 gives 0. The plain % operator would turn
    // the first case, 0 - 1, into -1 and index before the list.
    struct Case
    {
        int selection, offset, car;
    } cases[] = {{0, -1, 4}, {0, 5, 0}, {4, 7, 1}, {2, -12, 0}, {3, 0, 3}, {1, -6, 0}};
    CarSetup* centre = CarRenderingMenu::CentreSetup();
    ASSERT_NE(centre, nullptr);
    for (const Case& c : cases)
    {
        AbstractMenu::m_nCrtCarSelection = c.selection;
        EXPECT_EQ(dealer.SetClassFilteredCar(1, centre, "", "", c.offset), 1);
        EXPECT_EQ(centre->m_nCarIndex, c.car) << c.selection << " " << c.offset;
        // Choosing a car by class resets the colour index to -1, meaning no stock colour is picked
        // yet.
        EXPECT_EQ(centre->m_nColorIndex, -1);
        EXPECT_EQ(centre->m_partWords[2], 0x12); // the catalogue's defaults
    }
    // An empty list marks the given set-up and locks its slot.
    SetList({});
    // The return value tells the two failures apart: 0 means there was no list to choose from,
    // while an entry that names no owned car still returns 1 and only locks the slot.
    EXPECT_EQ(dealer.SetClassFilteredCar(0, centre, "", "", 1), 0);
    EXPECT_EQ(centre->m_nCarIndex, -1);
    EXPECT_EQ(CarRenderingMenu::s_car_setup[CarRenderingMenu::kCentreIndex].m_bLocked, 1);
    // A frozen list leaves the set-up alone.
    SetList({2});
    // The set-up still holds -1 from the empty list. With the flag set the call reports success
    // without writing car 2, so the old value is what proves the freeze.
    dealer.SetFlags(dealer.GetFlags() | CarRenderingMenu::kFlagFrozenList);
    EXPECT_EQ(dealer.SetClassFilteredCar(0, centre, "", "", 0), 1);
    EXPECT_EQ(centre->m_nCarIndex, -1);
}

TEST_F(CarScreensTest, OwnedListEntriesBeyondTheOwnedCarsLockTheSlot)
{
    CarSetup owned;
    owned.m_nCarIndex = 3;
    owned.m_nUniqueId = 0;
    CreateProfile(owned);
    // With owned cars set, a list entry is a position among the owned cars and no longer a
    // catalogue index. Entry 0 therefore yields catalogue car 3, the only car in the profile.
    garage.SetOwnedCars(profiles->GetAllCarSetup());
    SetList({0, 1, -1});
    CarSetup* centre = CarRenderingMenu::CentreSetup();
    EXPECT_EQ(garage.SetClassFilteredCar(0, centre, "", "", 0), 1);
    EXPECT_EQ(centre->m_nCarIndex, 3);
    EXPECT_EQ(centre->m_nUniqueId, 0);
    EXPECT_EQ(CarRenderingMenu::s_car_setup[CarRenderingMenu::kCentreIndex].m_bLocked, 0);
    for (int selection : {1, 2}) // one owned car: entry 1 and -1 name none
    {
        AbstractMenu::m_nCrtCarSelection = selection;
        EXPECT_EQ(garage.SetClassFilteredCar(0, centre, "", "", 0), 1);
        EXPECT_EQ(CarRenderingMenu::s_car_setup[CarRenderingMenu::kCentreIndex].m_bLocked, 1);
        EXPECT_EQ(garage.GetCarIndex(selection), -1);
    }
    // The screen is a fixture member and lives past TearDown, so the pointer into the profile's
    // cars is dropped while the profile still exists.
    garage.SetOwnedCars(nullptr);
}

TEST_F(CarScreensTest, NextCarClassWithAndWithoutWrap)
{
    SetList({4, 0, 1, 3}); // classes 0, 0, 1, 3
    // Stepping looks for the next class that has a car in the list, not just the next number: from
    // class 1 at position 2 a step up skips the empty class 2 and lands on class 3. The position
    // is the first car of the class found, so going down from position 2 gives 0 and not the
    // neighbouring 1.
    struct Case
    {
        int selection, step;
        bool wrap;
        int cls, pos;
    } cases[] = {
        {1, +1, false, 1, 2}, {2, +1, false, 3, 3}, {3, +1, false, -1, -1}, {3, +1, true, 0, 0},
        {0, -1, false, -1, -1}, {0, -1, true, 3, 3}, {2, -1, false, 0, 0},  {3, -1, false, 1, 2},
    };
    for (const Case& c : cases)
    {
        AbstractMenu::m_nCrtCarSelection = c.selection;
        // A value no case expects, so the -1 in the failing cases shows that the position is
        // written on failure too.
        int pos = 99;
        EXPECT_EQ(dealer.GetNextCarClass(c.step, &pos, c.wrap), c.cls) << c.selection << " " << c.step;
        EXPECT_EQ(pos, c.pos);
    }
    // Class numbers wrap around the four classes 0 to 3, in both directions.
    EXPECT_EQ(CarRenderingMenu::BindToClass(4), 0);
    EXPECT_EQ(CarRenderingMenu::BindToClass(-1), 3);
    SetList({});
    // A null position is accepted, and an empty list gives -1 even with wrapping on, so the search
    // must end without finding a class.
    EXPECT_EQ(dealer.GetNextCarClass(+1, nullptr, true), -1);
}

// --- the specification sheet and the refusals ---

TEST_F(CarScreensTest, DealerRefusalsAndTheirExcuses)
{
    // Set before the loop, so car 2 fails on its licence while the money would be enough, which
    // keeps the refusal reasons apart.
    cars.m_cars[2].m_desc[CarDesc::kClass] = 7; // outside every licence
    CreateProfile(CarSetup());
    // One case per outcome: affordable, too little money (1000 against 3000), a class without a
    // licence, and a price of 0, which means the car is not for sale yet and shows dashes instead
    // of a number. Car 1 is used three times, and its price is rewritten on each pass.
    struct Case
    {
        int money, price, car;
        bool locked;
        int excuse; // frame of "txtExcuses": 1 NoCash, 4 NoClass, 7 LockedCar
        const char* priceText;
    } cases[] = {
        {5000, 3000, 1, false, 0, "3,000"}, {1000, 3000, 1, true, 1, "3,000"}, {5000, 3000, 2, true, 4, "3,000"},
        {5000, 0, 1, true, 7, "------"},
    };
    movie.PushMenu("CarDealerMenu");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.money);
        profiles->GetProfileData()->m_stats.m_stats[GS_MONEY] = c.money;
        cars.m_cars[static_cast<size_t>(c.car)].m_desc[CarDesc::kBuyPrice] = c.price;
        // Rewinds the excuse clip, so a frame left by the previous case cannot satisfy the next
        // one.
        movie.GotoFrame("CarDealerMenu.CarDealerPopup3.PopupCongrats.txtExcuses", 0, false);
        // The car under test is the second entry and is selected explicitly, so a sheet that
        // always took the first entry would show car 0 and fail the last check.
        SetList({0, c.car});
        AbstractMenu::m_nCrtCarSelection = 1;
        dealer.SetSpecInfos(0);
        EXPECT_EQ(dealer.IsLockedCar(), c.locked);
        EXPECT_EQ(Visible("CarDealerMenu.btnCannotBuy"), c.locked);
        EXPECT_EQ(Visible("CarDealerMenu.CarDisplay.CarStatic_5.Lock"), c.locked);
        EXPECT_EQ(Frame("CarDealerMenu.CarDealerPopup3.PopupCongrats.txtExcuses"), c.excuse);
        EXPECT_NE(Text("CarDealerMenu.txtSellPrice").find(c.priceText), std::string::npos)
            << Text("CarDealerMenu.txtSellPrice");
        EXPECT_EQ(CarRenderingMenu::CentreSetup()->m_nCarIndex, c.car);
    }
}

TEST_F(CarScreensTest, CarChoiceRefusalsAndSpecSheetLabels)
{
    cars.m_cars[2].m_desc[CarDesc::kClass] = 7;
    cars.m_cars[2].m_desc[CarDesc::kEngineType] = 12; // no engine text
    cars.m_cars[1].m_desc[CarDesc::kEngineType] = 3;
    cars.m_cars[1].m_desc[CarDesc::kYear] = 1998;
    CreateProfile(CarSetup());
    movie.PushMenu("ManyCarSelectionMenu");
    SetList({1, 2});
    // The drive type is read from the screen's attributes, so it is set before the sheet is
    // filled. The value 2 puts the traction icon on frame 2.
    choice.m_carAttributes.ints[18] = 2; // all-wheel drive
    choice.SetSpecInfos(0);
    EXPECT_FALSE(choice.IsLockedCar());
    EXPECT_FALSE(Visible("ManyCarSelectionMenu.btnCannotUse"));
    EXPECT_EQ(Frame("ManyCarSelectionMenu.CarDisplay.txtCarClass"), 4); // "BClass"
    EXPECT_EQ(Text("ManyCarSelectionMenu.CarDisplay.txtCarYear"), "1998");
    EXPECT_NE(Text("ManyCarSelectionMenu.CarDisplay.SpectTexts.SpecificationsTxt.SpecResult3"), "N/A");
    EXPECT_NE(Text("ManyCarSelectionMenu.CarDisplay.SpectTexts.SpecificationsTxt.SpecResult1"), "N/A");
    EXPECT_EQ(Frame("ManyCarSelectionMenu.CarDisplay.SpectTexts.StripesAndIcons.TractionType"), 2);

    AbstractMenu::m_nCrtCarSelection = 1;
    // An unknown value sends the icon back to frame 0. It stood on frame 2 from the first half, so
    // this also shows that the old icon does not linger.
    choice.m_carAttributes.ints[18] = 5; // no such drive type
    choice.SetSpecInfos(0);
    EXPECT_TRUE(choice.IsLockedCar());
    EXPECT_TRUE(Visible("ManyCarSelectionMenu.btnCannotUse"));
    EXPECT_EQ(Frame("ManyCarSelectionMenu.CannotUsePop.PopupCongrats.txtExcuses"), 7); // "NoClass"
    // Class 7 has no label of its own, so the text field inside the clip is written instead of
    // moving the clip to a class frame.
    EXPECT_EQ(Text("ManyCarSelectionMenu.CarDisplay.txtCarClass.Field"), "NOT DEFINED");
    EXPECT_EQ(Text("ManyCarSelectionMenu.CarDisplay.SpectTexts.SpecificationsTxt.SpecResult1"), "N/A");
    EXPECT_EQ(Text("ManyCarSelectionMenu.CarDisplay.SpectTexts.SpecificationsTxt.SpecResult3"), "N/A");
    EXPECT_EQ(Frame("ManyCarSelectionMenu.CarDisplay.SpectTexts.StripesAndIcons.TractionType"), 0);
}

// --- the carousel ---

TEST_F(CarScreensTest, DragStatesFollowTheCarUnderTheFinger)
{
    movie.PushMenu("CarDealerMenu");
    AbstractMenu::m_nCrtCarSelection = 2;
    // One car's width is 480 pixels and 50 frames, so a frame is 9.6 pixels: 48 pixels give 99 + 5
    // = 104, and 96 to the left give 99 - 10 = 89. Each position is measured from the press, not
    // from the last event. The selection follows at once, and going straight from left to right
    // takes it from 3 to 1, one either side of the original 2.
    struct Step
    {
        float x; // pixels from the press at 240
        int state, centre, selection, frame;
    } steps[] = {
        {240 + 48, 1, 3, 1, 104},  // right by 5 frames: the previous car comes in
        {240 + 480, 1, 3, 1, 149}, // clamped to one car
        {240, 0, 4, 2, 99},        // back to the start
        {240 - 96, 3, 5, 3, 89},   // left: the next car
        {240 + 96, 1, 4, 1, 109},  // straight over to the right
    };
    Drag(dealer, RenderFX::PRESS, 240);
    for (const Step& s : steps)
    {
        Drag(dealer, RenderFX::DRAG, s.x);
        EXPECT_EQ(dealer.GetDragState(), s.state) << s.x;
        EXPECT_EQ(dealer.GetCentreSlot(), s.centre) << s.x;
        EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, s.selection) << s.x;
        EXPECT_EQ(dealer.GetFrame(), s.frame) << s.x;
        EXPECT_EQ(Frame("CarDealerMenu.CarDisplay"), s.frame);
    }
    EXPECT_TRUE(dealer.IsSkippingClick());

    // The release runs on to the next rest frame, two frames per 33 ms, and
    // the row is centred on the car that arrived.
    Drag(dealer, RenderFX::RELEASE, 240 + 96);
    // Frame 109 lies between the rest frames 99 and 149, and the car was being dragged right, so
    // the row finishes in that direction.
    EXPECT_EQ(dealer.GetTargetFrame(), 149);
    EXPECT_EQ(dealer.GetDirection(), +1);
    // 100 ms hold three whole ticks of 33 ms, and each moves two frames: 109 + 6 = 115.
    Frames(dealer, 1, 100); // 3 ticks
    EXPECT_EQ(dealer.GetFrame(), 115);
    // The remaining 34 frames need 17 ticks, and a second of updates gives about 30. On reaching
    // 149 the slots are swapped and the clip returns to frame 99, which looks the same with the
    // new car in the centre. The selection was already changed during the drag and must not move
    // again.
    Frames(dealer, 10, 100);
    EXPECT_EQ(dealer.GetFrame(), CarRenderingMenu::kRestFrame);
    EXPECT_EQ(dealer.GetCentreSlot(), CarRenderingMenu::kCentreSlot);
    EXPECT_EQ(dealer.GetFlags() & CarRenderingMenu::kFlagAnimating, 0);
    EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, 1);
}

TEST_F(CarScreensTest, ReleasesOnRestFramesListEndsAndOneCar)
{
    movie.PushMenu("CarDealerMenu");
    // A drag of exactly one car and a release there: the swap comes at once.
    AbstractMenu::m_nCrtCarSelection = 2;
    // Taken before the drag so that the later comparison is by address: the swap hands over the
    // set-up object itself and does not copy its contents.
    CarSetup* left = CarRenderingMenu::s_car_setup[2].GetSetup();
    Drag(dealer, RenderFX::PRESS, 100);
    Drag(dealer, RenderFX::DRAG, 100 + 480);
    ASSERT_EQ(dealer.GetFrame(), 149);
    Drag(dealer, RenderFX::RELEASE, 100 + 480);
    EXPECT_EQ(dealer.GetFrame(), CarRenderingMenu::kRestFrame);
    EXPECT_EQ(CarRenderingMenu::CentreSetup(), left);
    EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, 1);
    // One more update is allowed before the animating flag is checked, although frame and centre
    // are already right at the release.
    Frames(dealer, 1, 16);
    EXPECT_EQ(dealer.GetFlags() & CarRenderingMenu::kFlagAnimating, 0);

    // At the ends of the list a drag outwards does not move the row.
    struct End
    {
        // The car list does not wrap for a drag: at position 0 there is no previous car to bring
        // in from the left, and at position 4 no next one from the right. Choosing by offset, in
        // contrast, does wrap.
        int selection;
        float dx;
    } ends[] = {{0, +200}, {4, -200}};
    for (const End& e : ends)
    {
        AbstractMenu::m_nCrtCarSelection = e.selection;
        Drag(dealer, RenderFX::PRESS, 240);
        Drag(dealer, RenderFX::DRAG, 240 + e.dx);
        EXPECT_EQ(dealer.GetFrame(), CarRenderingMenu::kRestFrame) << e.selection;
        EXPECT_EQ(dealer.GetDragState(), 0);
        Drag(dealer, RenderFX::RELEASE, 240);
        Frames(dealer, 2, 16);
        EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, e.selection);
    }

    // One car: arrows hidden, no drag, no selection change.
    SetList({3});
    // The arrows are decided when the screen gets focus, so it is focused again after the list
    // shrinks to one car.
    dealer.GotFocus();
    EXPECT_FALSE(Visible("CarDealerMenu.CarDisplay.btnLeftArrow"));
    EXPECT_FALSE(Visible("CarDealerMenu.CarDisplay.btnRightArrow"));
    Drag(dealer, RenderFX::PRESS, 240);
    Drag(dealer, RenderFX::DRAG, 400);
    EXPECT_EQ(dealer.GetFrame(), CarRenderingMenu::kRestFrame);
    dealer.IncCarSelection(1);
    EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, 0);
}

TEST_F(CarScreensTest, ArrowsAnimateOneCarAndSwapMovesTheWholeSlot)
{
    movie.PushMenu("CarDealerMenu");
    AbstractMenu::m_nCrtCarSelection = 1;
    dealer.GotFocus();
    EXPECT_TRUE(Visible("CarDealerMenu.CarDisplay.btnLeftArrow"));
    Click(dealer, "btnRightArrow");
    // The right arrow brings in the next car by moving the row left, so the target is 99 - 50 = 49
    // and the direction is -1, while the selection goes up. The selection changes on the click,
    // before the animation has run.
    EXPECT_EQ(dealer.GetTargetFrame(), 49);
    EXPECT_EQ(dealer.GetDirection(), -1);
    EXPECT_EQ(AbstractMenu::m_nCrtCarSelection, 2);
    // 50 frames at two per tick need 25 ticks, so 40 updates of one tick each leave a margin.
    Frames(dealer, 40, 33);
    EXPECT_EQ(dealer.GetFrame(), CarRenderingMenu::kRestFrame);
    EXPECT_EQ(dealer.GetFlags() & CarRenderingMenu::kFlagAnimating, 0);

    // Slot 6 (index 5) becomes the centre: set-up, preview index and lock go together.
    CarRenderingSetup& from = CarRenderingMenu::s_car_setup[5];
    CarSetup* moved = from.GetSetup();
    from.m_bLocked = 1;
    from.m_nPreviewIndex = 0;
    // Swap slots count from 1 while the array counts from 0. After the swap the value falls back
    // to the centre slot, so a second swap without a new slot name would have nothing to exchange.
    dealer.m_nSwapSlot = 6;
    dealer.SwapCar();
    EXPECT_EQ(CarRenderingMenu::CentreSetup(), moved);
    EXPECT_EQ(CarRenderingMenu::s_car_setup[CarRenderingMenu::kCentreIndex].m_bLocked, 1);
    EXPECT_EQ(dealer.m_nSwapSlot, CarRenderingMenu::kCentreSlot);
    // The two slots exchange their set-ups. Moving one without returning the other would leave a
    // null behind.
    for (const CarRenderingSetup& slot : CarRenderingMenu::s_car_setup)
        EXPECT_NE(slot.GetSetup(), nullptr);

    // The movie's "IdleCarDislpay" names the slot only while animating, 1..7 only.
    dealer.SetFlags(dealer.GetFlags() | CarRenderingMenu::kFlagAnimating);
    // Values just outside the range, a non-number and a negative number all leave the slot as it
    // was. The value becomes an array index, so a bad one must not get through.
    for (const char* bad : {"0", "8", "x", "-3"})
    {
        dealer.OnFSCommand("IdleCarDislpay", bad);
        EXPECT_EQ(dealer.m_nSwapSlot, CarRenderingMenu::kCentreSlot) << bad;
    }
    dealer.OnFSCommand("IdleCarDislpay", "5");
    EXPECT_EQ(dealer.m_nSwapSlot, 5);
}

// --- names, colours and the locks ---

TEST_F(CarScreensTest, SlotAndColourNamesOutsideTheirRangesAreRefused)
{
    // The two parsers read the same names differently. The colour needs the exact prefix and one
    // digit from 1 to 8, so "btnStockColor12" is no colour. The slot comes from the last character
    // alone, from 1 to 7, so the same name gives slot 2 and "btnStockColor8" gives none. Zero
    // means refused in both, since valid numbers start at 1.
    struct Name
    {
        const char* name;
        int stock, slot;
    } names[] = {{"btnStockColor1", 1, 1}, {"btnStockColor8", 8, 0}, {"btnStockColor0", 0, 0},
                 {"btnStockColor9", 0, 0}, {"btnStockColor12", 0, 2},          {"btnStockColorX", 0, 0},
                 {"CarStatic_7", 0, 7},    {"CarStatic_0", 0, 0},              {"CarBrand_4", 0, 4},
                 {"", 0, 0}};
    for (const Name& n : names)
    {
        EXPECT_EQ(CarRenderingMenu::StockColorFromName(n.name), n.stock) << n.name;
        EXPECT_EQ(CarRenderingMenu::SlotFromName(n.name), n.slot) << n.name;
    }
    EXPECT_EQ(CarRenderingMenu::StockColorFromName(nullptr), 0);

    CarSetup setup;
    setup.m_nCarIndex = 1; // three colours
    // Valid indexes for this car are 0 to 2. One below, one above and the custom paint index all
    // fall back to the default overlay, recognised here by 0 and 137, instead of reading past the
    // car's colours.
    for (int k : {-1, 3, 4096})
    {
        const OVERLAY_COLOR c = CarRenderingMenu::GetCarColorOverlay(&setup, k);
        EXPECT_EQ(c.rgb[0][0], 0) << k;
        EXPECT_EQ(c.rgb[2][0], 137) << k;
    }
    EXPECT_EQ(CarRenderingMenu::GetCarColorOverlay(&setup, 2).rgb[0][0], 0x30);
    EXPECT_EQ(CarRenderingMenu::GetCarColorOverlay(&setup, 2).rgb[1][1], 0x03);
    EXPECT_EQ(CarRenderingMenu::GetCarColorOverlay(nullptr, 0).rgb[0][0], 0);
}

TEST_F(CarScreensTest, OwnedColoursCustomPaintAndStockButtons)
{
    CarSetup owned;
    owned.m_nCarIndex = 1;
    owned.m_nColorIndex = 4096;
    owned.m_color.rgb[0][0] = 77;
    CreateProfile(owned);
    // The owned car and the centre set-up are matched by unique id, so both are given 0 here.
    profiles->GetProfileData()->m_cars[0].m_nUniqueId = 0;
    CarSetup* centre = CarRenderingMenu::CentreSetup();
    centre->m_nCarIndex = 1;
    centre->m_nUniqueId = 0;
    // Index 4096 stands for custom paint and takes the colour stored with the owned car. An index
    // the car has (2) takes that stock colour, and one it lacks (7 or -5) takes the fallback's:
    // fallback 1 gives 0x20, fallback 0 gives 0x10.
    struct Case
    {
        int ownedIndex, fallback, red;
    } cases[] = {{4096, 0, 77}, {2, 0, 0x30}, {7, 1, 0x20}, {-5, 0, 0x10}};
    for (const Case& c : cases)
    {
        profiles->GetProfileData()->m_cars[0].m_nColorIndex = c.ownedIndex;
        dealer.RefreshCarColor(c.fallback);
        EXPECT_EQ(CarRenderingMenu::m_MenuCarColor.rgb[0][0], c.red) << c.ownedIndex;
    }
    centre->m_nUniqueId = 5; // not owned: the fallback
    dealer.RefreshCarColor(1);
    EXPECT_EQ(CarRenderingMenu::m_MenuCarColor.rgb[0][0], 0x20);

    // A stock colour button past the car's colours is ignored.
    AbstractMenu::m_nCrtColorSelection = 0;
    // Buttons count from 1 and colours from 0: button 4 asks for index 3, which a three-colour car
    // lacks, while button 3 gives index 2. An accepted click updates the selection, the menu
    // colour and the centre set-up together, and holds the automatic rotation back for a second.
    Click(dealer, "btnStockColor4");
    EXPECT_EQ(AbstractMenu::m_nCrtColorSelection, 0);
    Click(dealer, "btnStockColor3");
    EXPECT_EQ(AbstractMenu::m_nCrtColorSelection, 2);
    EXPECT_EQ(CarRenderingMenu::m_MenuCarColor.rgb[0][0], 0x30);
    EXPECT_EQ(centre->m_color.rgb[0][0], 0x30);
    EXPECT_EQ(CarRenderingMenu::s_gs_car_rotation_delay, 1000);
}

TEST_F(CarScreensTest, ColourIsRefusedWhileTheRequestIsWritten)
{
    CarSetup* centre = CarRenderingMenu::CentreSetup();
    OVERLAY_COLOR red;
    red.rgb[0][0] = 200;
    CarRenderingMenu::s_CarSetupsToLoad = CarRenderingMenu::EmptySetup();
    {
        // Holding the write lock stands in for another writer of the request. The scope matters:
        // the lock is released at the closing brace, and the successful call below depends on
        // that.
        std::unique_ptr<WriteLocker> writer(CarRenderingMenu::s_CarSetupsLocks.TryGetWriteLocker());
        ASSERT_NE(writer, nullptr);
        // The refusal comes before anything is changed: the centre keeps its old colour too, so
        // the slot and the pending request cannot disagree.
        EXPECT_EQ(dealer.SetCarColor(0, centre, &red), 0);
        EXPECT_EQ(centre->m_color.rgb[0][0], 0);
        // A request made meanwhile is not taken.
        CarSetup car = CarRenderingMenu::EmptySetup();
        car.m_nCarIndex = 2;
        dealer.SetUserCar(0, &car, "", "");
        EXPECT_NE(CarRenderingMenu::s_CarSetupsToLoad.m_nCarIndex, 2);
    }
    EXPECT_EQ(dealer.SetCarColor(0, centre, &red), 1);
    EXPECT_EQ(centre->m_color.rgb[0][0], 200);
    EXPECT_EQ(CarRenderingMenu::s_CarSetupsToLoad.m_color.rgb[0][0], 200);

    // While the quick-race screen is up the player's car goes to the saved set-up.
    game->m_bHostSetup = 1;
    // A car index that differs from the centre's shows where the saved set-up gets its data: from
    // the player's entry in the game, not from the slot being coloured.
    game->m_carSetups[0].m_nCarIndex = 4;
    EXPECT_EQ(dealer.SetCarColor(0, centre, 1), 1);
    EXPECT_EQ(game->m_qrCarSetup.m_nCarIndex, 4);
    game->m_bHostSetup = 0;
}

// A getter refused while the preview is drawn answers no locker: the request
// stays pending and the preview stays, until the next call finds it free.
TEST_F(CarScreensTest, WhileThePreviewIsDrawnItsRequestWaitsAndItIsNotDeleted)
{
    CarSetup car = CarRenderingMenu::EmptySetup();
    car.m_nCarIndex = 2;
    {
        std::unique_ptr<ReadLocker> drawing(CarRenderingMenu::s_RenderCarsLocks.TryGetReadLocker());
        ASSERT_NE(drawing, nullptr);
        // The request has its own lock, so it can still be made while the preview is being drawn.
        // Only acting on it needs the preview lock, which the reader holds.
        dealer.SetUserCar(0, &car, "", "");
        EXPECT_TRUE(CarRenderingMenu::DoesCarRequireLoading(0));
        // Both calls need the preview to themselves. They give up without waiting, and the request
        // must still be pending, or the chosen car would never be loaded.
        CarRenderingMenu::DeleteAllCars();
        CarRenderingMenu::RefreshCarSceneObjects();
        EXPECT_TRUE(CarRenderingMenu::DoesCarRequireLoading(0));
    }
    CarRenderingMenu::RefreshCarSceneObjects();
    EXPECT_FALSE(CarRenderingMenu::DoesCarRequireLoading(0));
    // Frees the preview just built, since it is static and would otherwise stay for the next test.
    CarRenderingMenu::DeleteAllCars();
}

TEST_F(CarScreensTest, MultiCarScreensOwnTheirSlotsOnce)
{
    // Three multi-car screens made: the slots hold one set of set-ups, which
    // each Create replaces and the first destructor frees.
    CarSetup* first = CarRenderingMenu::s_car_setup[0].GetSetup();
    ASSERT_NE(first, nullptr);
    // Registering the screen below fills the shared slots with fresh set-ups, with no car (-1) and
    // the default colours. This is checked by content, since a new object may well get an old
    // address.
    auto extra = std::make_unique<TestCarScreen>("GarageMenu", true);
    movie.RegisterState(extra.get(), "GarageMenu");
    for (const CarRenderingSetup& slot : CarRenderingMenu::s_car_setup)
    {
        ASSERT_NE(slot.GetSetup(), nullptr);
        EXPECT_EQ(slot.GetSetup()->m_nCarIndex, -1);
        EXPECT_EQ(slot.GetSetup()->m_color.rgb[2][2], 183);
    }
    // The destructor must null the slots as well as free them. The fixture's own multi-car screens
    // are destroyed later and would free the same set-ups again if the pointers were left.
    extra.reset();
    for (const CarRenderingSetup& slot : CarRenderingMenu::s_car_setup)
        EXPECT_EQ(slot.GetSetup(), nullptr);
    // The remaining screens go without freeing them again.
}

// --- the camera ---

class CameraTest : public ::testing::Test
{
protected:
    // The camera works on static values alone, so no movie or game is needed. The rail is started
    // last, from a known angle, speed and delay.
    void SetUp() override
    {
        CarRenderingMenu::s_gs_car_rotation_start = true;
        CarRenderingMenu::s_gs_car_rotation_delay = 0;
        CarRenderingMenu::s_gs_car_angle = 0.f;
        CarRenderingMenu::m_fSpinSpeed = 0.f;
        CarRenderingMenu::startCarRotationRail(true);
    }
    // The field of view and the elevation (0.2617994 radian, 15 degrees) are put back because
    // stepping changes them and other tests share them.
    void TearDown() override
    {
        CarRenderingMenu::s_gs_car_rotation_start = false;
        CarRenderingMenu::s_gs_car_rotation_delay = 0;
        CarRenderingMenu::m_fSpinSpeed = 0.f;
        CarRenderingMenu::s_gs_car_camera_fov_factor = 0.975f;
        CarRenderingMenu::s_gs_car_camera_height_rot = 0.2617994f;
    }
};

TEST_F(CameraTest, CoastingSlowsAndThenWaitsTheDelay)
{
    CarRenderingMenu::s_gs_car_rotation_delay = 10000;
    // The speed decays by a factor of 0.997 per millisecond, not per step, so a 16 ms step
    // multiplies it by 0.997 to the power 16 and the coasting does not depend on the frame rate.
    // The delay stands still while the car is still turning.
    CarRenderingMenu::m_fSpinSpeed = -0.016f;
    EXPECT_EQ(CarRenderingMenu::StepCamera(16, false), CarRenderingMenu::kNoFade);
    EXPECT_NEAR(CarRenderingMenu::m_fSpinSpeed, -0.016f * std::pow(0.997f, 16.f), 1e-7f);
    // A leftward spin wraps into 0..2 pi.
    EXPECT_GT(CarRenderingMenu::s_gs_car_angle, 6.f);
    EXPECT_LT(CarRenderingMenu::s_gs_car_angle, 6.2832f);
    EXPECT_EQ(CarRenderingMenu::s_gs_car_rotation_delay, 10000);
    // Bounded at 2000 steps, or 32 seconds, so a speed that never reached exactly 0 would fail the
    // check below instead of hanging the test.
    for (int i = 0; i < 2000 && CarRenderingMenu::m_fSpinSpeed != 0.f; ++i)
        CarRenderingMenu::StepCamera(16, false);
    EXPECT_EQ(CarRenderingMenu::m_fSpinSpeed, 0.f);
    // The step that stops the car starts the wait: 16 ms, then 100.
    CarRenderingMenu::StepCamera(100, false);
    EXPECT_EQ(CarRenderingMenu::s_gs_car_rotation_delay, 10000 - 16 - 100);
    EXPECT_EQ(CarRenderingMenu::s_gs_car_rotation_rail_pos, -1); // the rail waits

    // Without the rail the car turns once in 24 s.
    CarRenderingMenu::s_gs_car_rotation_delay = 0;
    CarRenderingMenu::s_gs_car_rotation_rail = false;
    CarRenderingMenu::s_gs_car_angle = 0.f;
    // 6 of 24 seconds are a quarter turn, half of pi. With the rotation switched off the same step
    // afterwards leaves the angle alone.
    CarRenderingMenu::StepCamera(6000, false);
    EXPECT_NEAR(CarRenderingMenu::s_gs_car_angle, 3.14159265f / 2.f, 1e-4f);
    CarRenderingMenu::s_gs_car_rotation_start = false;
    EXPECT_EQ(CarRenderingMenu::StepCamera(6000, false), CarRenderingMenu::kNoFade);
    EXPECT_NEAR(CarRenderingMenu::s_gs_car_angle, 3.14159265f / 2.f, 1e-4f);
}

TEST_F(CameraTest, RailFadesAndWrapsAndLockedCarsShowTheStaticView)
{
    // The first entry after a reset: no fade-in.
    EXPECT_EQ(CarRenderingMenu::StepCamera(16, false), CarRenderingMenu::kNoFade);
    EXPECT_EQ(CarRenderingMenu::s_gs_car_rotation_rail_pos, 0);
    EXPECT_EQ(CarRenderingMenu::s_gs_car_transition_cam_alpha, 100);
    // Entry 0 lasts 8000 ms, and the step that entered it used up none of them: 4000 and 3625
    // leave 375. A fade takes 750 ms, so that is an alpha of 50.
    EXPECT_EQ(CarRenderingMenu::StepCamera(4000, false), 100);
    EXPECT_NEAR(CarRenderingMenu::s_gs_car_camera_fov_factor, 0.78f, 1e-5f);
    EXPECT_EQ(CarRenderingMenu::StepCamera(3625, false), 50); // 375 ms left: half faded out
    EXPECT_EQ(CarRenderingMenu::StepCamera(375, false), CarRenderingMenu::kNoFade); // the 1 ms cut
    EXPECT_EQ(CarRenderingMenu::s_gs_car_rotation_rail_pos, 1);
    EXPECT_TRUE(CarRenderingMenu::s_gs_car_transition_cam_fadeIn);
    // The fade-in uses the same 750 ms: 375 ms into entry 2 give 50, and another 375 give 100.
    CarRenderingMenu::StepCamera(1, false); // entry 2 starts fading in
    EXPECT_EQ(CarRenderingMenu::s_gs_car_rotation_rail_pos, 2);
    EXPECT_EQ(CarRenderingMenu::StepCamera(375, false), 50);
    EXPECT_EQ(CarRenderingMenu::StepCamera(375, false), 100);
    // Halfway through entry 2 (30 -> -35 degrees, fov 0.9).
    CarRenderingMenu::StepCamera(7000 / 2 - 750, false);
    EXPECT_NEAR(CarRenderingMenu::s_gs_car_angle, (30.f - 32.5f + 360.f) * 3.14159265f / 180.f, 1e-3f);
    EXPECT_NEAR(CarRenderingMenu::s_gs_car_camera_pos_x, -20.f, 1e-3f);

    // After entry 23 comes entry 0.
    CarRenderingMenu::s_gs_car_rotation_rail_pos = 23;
    CarRenderingMenu::s_gs_car_rotation_rail_timer = 1;
    CarRenderingMenu::StepCamera(16, false);
    EXPECT_EQ(CarRenderingMenu::s_gs_car_rotation_rail_pos, 0);

    // A locked car: the static view.
    CarRenderingMenu::StepCamera(100, true);
    EXPECT_NEAR(CarRenderingMenu::s_gs_car_angle, 212.f * 3.14159265f / 180.f, 1e-4f);
    EXPECT_NEAR(CarRenderingMenu::s_gs_car_camera_pos_x, 35.f, 1e-5f);
    EXPECT_NEAR(CarRenderingMenu::s_gs_car_camera_fov_factor, 0.78f, 1e-5f);
}

TEST_F(CarScreensTest, TurntableDragClampsElevationAndCoastingSpeed)
{
    movie.PushMenu("HomeMenu");
    gameswf::character* drag = movie.Find("HomeMenu.btnDragCar");
    ASSERT_NE(drag, nullptr);
    // Coordinates go out as given, in the event's own units, unlike in the carousel helper, which
    // takes pixels.
    auto send = [&](int type, float x, float y) {
        RenderFX::Event e;
        e.character = drag;
        e.name = "btnDragCar";
        e.type = type;
        e.x = x;
        e.y = y;
        home.OnEvent(e);
    };
    game->m_nFrameTime = 10;
    send(RenderFX::PRESS, 0, 0);
    EXPECT_FALSE(CarRenderingMenu::s_gs_car_rotation_start);
    // 4800 units across are one radian, and the speed is limited to 10 degrees, about 0.1745
    // radian, so this drag hits both limits at once.
    send(RenderFX::DRAG, 4800, 2000); // one radian, elevation +1: clamped at 35 degrees
    EXPECT_NEAR(CarRenderingMenu::m_fSpinSpeed, 10.f * 3.14159265f / 180.f, 1e-5f);
    EXPECT_NEAR(CarRenderingMenu::s_gs_car_camera_height_rot, 0.6108653f, 1e-6f);
    // Movement counts from the previous event: 48 units back are 48 / 4800 = 0.01 radian to the
    // left, although the finger is still far right of the press. The drop of 6000 units takes the
    // elevation to its lower limit.
    send(RenderFX::DRAG, 4800 - 48, -4000); // down past 5 degrees
    EXPECT_NEAR(CarRenderingMenu::m_fSpinSpeed, -0.01f, 1e-6f);
    EXPECT_NEAR(CarRenderingMenu::s_gs_car_camera_height_rot, 0.08726647f, 1e-6f);
    EXPECT_EQ(CarRenderingMenu::s_gs_car_rotation_delay, 10000);
    // Losing focus ends the drag like a release and lets the automatic rotation start again. The
    // press had stopped it, so without this the car would stay still for good.
    send(RenderFX::FOCUS_OUT, 0, 0);
    EXPECT_TRUE(CarRenderingMenu::s_gs_car_rotation_start);
}

} // namespace
