// The tuning screen: the four sliders from the garage's last car, the 50 %
// rule, the arrows' limits, the pointer on a track, and what leaving writes.
#include "GarageFixture.h"

#include "gameswf/character.h"
#include "gameswf/geometry.h"

#include <string>

namespace garagetest
{
namespace
{

// Opens the tuning screen on a chosen set-up and drives it by arrow presses or by a pointer placed
// on a track.
class TuningTest : public GarageTest
{
protected:
    // Opens the tuning screen on the profile's set-up index (as the garage leaves it).
    void Open(int setupIndex)
    {
        // The screen takes its car from this static, so it must be set before the push; an index
        // without a set-up opens the screen with nothing to tune.
        GarageMenu::s_garageMenuSaveCurrentProfileCarIndex = setupIndex;
        Push("TunningMenu");
    }
    // Local x (twips) of the pointer at fraction f of the group's track.
    float TrackAt(const char* track, float f)
    {
        gameswf::character* clip = Clip(*tuning, track);
        gameswf::character* knob = clip ? movie.Find("Value", clip) : nullptr;
        if (!clip || !knob)
            return 0.f;
        const gameswf::rect b = clip->get_bound();
        // The knob's bounds go through its matrix into the track's space, so a scaled knob is
        // measured in the same units as the track.
        const gameswf::rect k = gameswf::transform_rect(knob->get_matrix(), knob->get_bound());
        // The knob's own width is not part of its travel: on a track of 2000 twips with a knob of
        // 400, f 0.5 gives 800. An f below 0 or above 1 gives a point past the ends.
        return f * ((b.m_x_max - b.m_x_min) - (k.m_x_max - k.m_x_min));
    }
    void Press(const char* path, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            Send(*tuning, path, RenderFX::PRESS);
    }
};

TEST_F(TuningTest, TheWeightDistributionOpensFromTheStockShareAndTheOffset)
{
    // Value is the stock share in percent plus the offset, and frame is (value - 40) * 5 kept
    // within 0 to 100. So 52 + 5 is 57 at frame 85, while 38 would be frame -10 and shows 0. The
    // text is the larger of value and 100 - value.
    const struct
    {
        float share;
        int offset;
        int value;
        int frame;
        const char* shown;
    } cases[] = {
        {0.52f, 0, 52, 60, "52%"}, {0.45f, 0, 45, 25, "55%"},    // the larger side
        {0.38f, 0, 38, 0, "62%"},                                // outside 40..60: the frame only is clamped
        {0.52f, 5, 57, 85, "57%"}, {0.9f, 30, 100, 100, "100%"}, // capped at 100
    };
    for (const auto& k : cases)
    {
        // The row number, taken from the pointer difference, gives each car its own id and archive
        // file.
        const int car = AddTestCar(300 + static_cast<int>(&k - cases), {0, 0, 1000, 600, k.share, 0.5f});
        OwnCars({car}, 0);
        // Set after OwnCars, which builds fresh set-ups and would wipe the offset.
        profiles->GetAllCarSetup()[0].m_nBalanceTuning = k.offset;
        Open(0);
        // Same address, not just equal contents: the screen works on the profile's own set-up.
        ASSERT_EQ(tuning->GetSetup(), &profiles->GetAllCarSetup()[0]);
        EXPECT_EQ(tuning->GetValue(TunningMenu::GROUP_WEIGHT), k.value) << k.share;
        EXPECT_EQ(tuning->GetFrame(TunningMenu::GROUP_WEIGHT), k.frame) << k.share;
        EXPECT_EQ(Frame(*tuning, "MassCenter.Slider.btnSlider.Value"), k.frame) << k.share;
        EXPECT_EQ(Text(*tuning, "MassCenter.Slider.txtValueNbr"), k.shown) << k.share;
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(Text(*tuning, "MassCenter.txtMassCenter.txtMass").rfind("Weight shift ", 0), 0u);
        Pop(); // untouched: the offset is written back as it was (the capped one excepted)
        // In the last row 90 + 30 was capped at 100, so the offset comes back as 10 instead of 30;
        // in the others it is unchanged.
        EXPECT_EQ(profiles->GetAllCarSetup()[0].m_nBalanceTuning,
                  k.value - static_cast<int>(k.share * 100 + 0.5f))
            << k.share;
    }
}

TEST_F(TuningTest, ArrowsAndTracksStayInsideTheirRanges)
{
    const int car = AddTestCar(300, {0, 0, 1000, 600, 0.52f, 0.45f});
    OwnCars({car}, 0);
    Open(0);
    EXPECT_EQ(Text(*tuning, "Brakes.Slider.txtValueNbr"), "55%");
    EXPECT_EQ(Text(*tuning, "Downforce.Slider.txtValueNbr"), "100%");
    // More presses than the range holds: 52 reaches 60 after 8, and the other 12 must change
    // nothing. The 30 to the left likewise pass the 20 needed to reach 40.
    Press("MassCenter.Slider.btnRight", 20);
    EXPECT_EQ(tuning->GetValue(TunningMenu::GROUP_WEIGHT), 60);
    EXPECT_EQ(tuning->GetFrame(TunningMenu::GROUP_WEIGHT), 100);
    Press("MassCenter.Slider.btnLeft", 30);
    EXPECT_EQ(tuning->GetValue(TunningMenu::GROUP_WEIGHT), 40);
    EXPECT_EQ(tuning->GetFrame(TunningMenu::GROUP_WEIGHT), 0);
    EXPECT_EQ(Text(*tuning, "MassCenter.Slider.txtValueNbr"), "60%");
    // OwnCars starts both downforces at 100, so this press is already at the limit.
    Press("Downforce.Slider2.btnRight");
    EXPECT_EQ(tuning->GetValue(TunningMenu::GROUP_REAR), 100);
    Press("Downforce.Slider2.btnLeft", 25);
    EXPECT_EQ(tuning->GetValue(TunningMenu::GROUP_REAR), 0);
    EXPECT_EQ(Text(*tuning, "Downforce.Slider2.txtValueNbr"), "0%");
    EXPECT_EQ(tuning->GetValue(TunningMenu::GROUP_FRONT), 100); // the other downforce untouched

    // The position gives the frame and the frame the value. At 0.705 the frame is 70 and the
    // weight is 40 + 70 / 5 = 54; 0.255 gives 25 on a scale from 0 to 100. Points beyond the ends,
    // 1.5 and -1, stop at the last frame and the first.
    const struct
    {
        const char* track;
        float at;
        TunningMenu::Group group;
        int value;
        int frame;
    } presses[] = {
        {"MassCenter.Slider.btnSlider", 0.705f, TunningMenu::GROUP_WEIGHT, 54, 70},
        {"MassCenter.Slider.btnSlider", 1.5f, TunningMenu::GROUP_WEIGHT, 60, 100},
        {"Downforce.Slider.btnSlider", 0.255f, TunningMenu::GROUP_FRONT, 25, 25},
        {"Brakes.Slider.btnSlider", -1.f, TunningMenu::GROUP_BRAKE, 0, 0},
    };
    for (const auto& p : presses)
    {
        ASSERT_TRUE(SendAt(*tuning, p.track, RenderFX::PRESS, TrackAt(p.track, p.at)));
        EXPECT_EQ(tuning->GetValue(p.group), p.value) << p.track << " " << p.at;
        EXPECT_EQ(tuning->GetFrame(p.group), p.frame) << p.track << " " << p.at;
    }
    EXPECT_EQ(Text(*tuning, "Brakes.Slider.txtValueNbr"), "100%"); // 0 % shows its larger side
    Pop();
    const CarSetup& setup = profiles->GetAllCarSetup()[0];
    // Weight and brake are stored as offsets from the stock share, 8 and -45 here, while the two
    // downforces are stored as they are.
    EXPECT_EQ(setup.m_nBalanceTuning, 60 - 52);
    EXPECT_EQ(setup.m_nTuningA, 25);
    EXPECT_EQ(setup.m_nTuningB, 0);
    EXPECT_EQ(setup.m_nTuningC, 0 - 45);
}

TEST_F(TuningTest, WithoutTheGaragesCarNothingIsTuned)
{
    const int car = AddTestCar(300, {0, 0, 1000, 600, 0.52f, 0.5f});
    OwnCars({car}, 0);
    const CarSetup before = profiles->GetAllCarSetup()[0];
    // The profile has one set-up, so only index 0 is valid; these fall just below, just past and
    // far past it.
    for (int index : {-1, 1, 40})
    {
        Open(index);
        EXPECT_EQ(tuning->GetSetup(), nullptr) << index;
        // With no set-up the arrow must be ignored, and leaving must not write to the car that is
        // still in the profile.
        Press("MassCenter.Slider.btnRight");
        Pop();
        const CarSetup& after = profiles->GetAllCarSetup()[0];
        EXPECT_EQ(after.m_nBalanceTuning, before.m_nBalanceTuning);
        EXPECT_EQ(after.m_nTuningA, before.m_nTuningA);
    }
    // A car whose archive cannot be read tunes nothing either.
    folders->WriteAsset(cars.m_cars[static_cast<size_t>(car)].m_fileName, {1, 2, 3});
    // The index is valid again here, so the missing set-up can come only from the three-byte
    // archive just written over the car's file.
    Open(0);
    EXPECT_EQ(tuning->GetSetup(), nullptr);
}

// The weight slider's track no wider than its knob.
class NarrowTrackTest : public TuningTest
{
protected:
    void Tweak(tools::ScreenMovie& demo) const override
    {
        tools::ScreenClip* screen = demo.root.FindChild("TunningMenu");
        tools::ScreenClip* mass = screen ? screen->FindChild("MassCenter") : nullptr;
        tools::ScreenClip* track = mass ? mass->FindChild("btnSlider") : nullptr;
        tools::ScreenClip* knob = track ? track->FindChild("Value") : nullptr;
        // In a helper that returns void, a failed ASSERT leaves just this function, before the
        // null track is used below.
        ASSERT_NE(knob, nullptr);
        // Equal widths leave a travel of 0, so a pointer position cannot be turned into a fraction
        // of it.
        track->width = knob->width;
    }
};

TEST_F(NarrowTrackTest, ATrackNoWiderThanItsKnobMovesNothing)
{
    const int car = AddTestCar(300, {0, 0, 1000, 600, 0.52f, 0.5f});
    OwnCars({car}, 0);
    Open(0);
    // At the start, to the right and to the left of it: none may move the knob from 52, frame 60.
    for (float x : {0.f, 100.f, -100.f})
        SendAt(*tuning, "MassCenter.Slider.btnSlider", RenderFX::PRESS, x);
    EXPECT_EQ(tuning->GetValue(TunningMenu::GROUP_WEIGHT), 52);
    EXPECT_EQ(tuning->GetFrame(TunningMenu::GROUP_WEIGHT), 60);
    Press("MassCenter.Slider.btnRight"); // the arrows still step
    EXPECT_EQ(tuning->GetValue(TunningMenu::GROUP_WEIGHT), 53);
}

} // namespace
} // namespace garagetest
