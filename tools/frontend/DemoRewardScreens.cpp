#include "DemoRewardScreens.h"

#include "CarScreenClips.h"
#include "DemoScreenStyle.h"
#include "DemoTexts.h"

#include "Avm1Assembler.h"

#include <string>

namespace tools
{
namespace
{
const SwfRgba kNoPlate{0, 0, 0, 0};

ScreenClip& Field(ScreenClip& parent, const std::string& name, int x, int y, int width, bool visible = true)
{
    ScreenClip& field = DemoField(parent, name, x, y, width);
    field.visible = visible;
    return field;
}

// The class and event texts every reward screen shows.
void EventTexts(ScreenClip& panel)
{
    Field(panel, "txtEventTile", 20, 44, 300);
    Field(panel, "txtCarClass", 340, 44, 120);
}

ScreenClip& Area(ScreenClip& parent, const std::string& name, int x, int y, int width, int height)
{
    return DemoPlate(parent, name, x, y, width, height, kNoPlate);
}

// The route of a screen's "btnContinue": the next screen whose "_root"
// member says it has something to show, else the end of the rewards.
std::vector<uint8_t> Route(const std::vector<std::pair<std::string, std::string>>& next)
{
    Avm1Assembler a;
    for (size_t i = 0; i < next.size(); ++i)
        a.PushString("_root")
            .GetVariable()
            .PushString(next[i].first)
            .GetMember()
            .PushString("True")
            .Equals2()
            .If("to" + std::to_string(i));
    a.FsCommand("LeaveRewardScreen", "").Jump("done");
    for (size_t i = 0; i < next.size(); ++i)
        a.Label("to" + std::to_string(i)).FsCommand("ChangeToMenu", next[i].second).Jump("done");
    a.Label("done");
    return a.Take();
}

void ContinueButton(ScreenClip& screen, const std::vector<std::pair<std::string, std::string>>& next)
{
    ScreenClip& button = DemoButton(screen, "btnContinue", 260, 274, "Continue", 200, 36);
    for (ScreenLabel& l : button.labels)
        if (l.name == "released")
            l.actions = Route(next);
}

void PrizeScreen(ScreenMovie& m)
{
    ScreenClip& screen = DemoScreen(m, "FirstEventsScreen");
    SingleCarClips car;
    car.x = 260;
    car.y = 80;
    car.width = 200;
    car.height = 120;
    AddSingleCarClips(screen, car);
    ScreenClip& events = screen.Clip("screen_events");
    EventTexts(events);
    Field(events, "txtPrizeTitle", 20, 80, 220, false);
    Field(events, "txtCongrats", 20, 104, 220, false);
    Field(events.Clip("myMoney", 20, 150).Clip("moneyAnim"), "txtCredits", 0, 0, 200);
    Field(events.Clip("money", 20, 180).Clip("moneyAnim"), "txtCredits", 0, 0, 200);
    ScreenClip& prizes = events.Clip("Prizes", 20, 216);
    prizes.Labels({"BronzeCup", "SilverCup", "GoldCup", "Others", "LicenseC", "LicenseB", "LicenseA", "LicenseS"});
    ContinueButton(screen, {{"isCarWon", "secondEventsScreen"}, {"isTrackWon", "ThirdEventsScreen"}});
}

void CarScreen(ScreenMovie& m)
{
    ScreenClip& screen = DemoScreen(m, "secondEventsScreen");
    ScreenClip& award = screen.Clip("screen_award");
    SingleCarClips car;
    car.preview = "RenderCar";
    // The car's scene keeps the screen's shape around the clip's centre, so
    // it is drawn taller than this clip: the clip is narrow enough for the
    // scene to stay clear of the title above and the car's name below.
    car.x = 100;
    car.y = 90;
    car.width = 280;
    car.height = 150;
    AddSingleCarClips(award, car);
    EventTexts(award);
    Field(award, "txtPrizeTitle", 20, 262, 300);
    ContinueButton(screen, {{"isTrackWon", "ThirdEventsScreen"}});
}

void TrackScreen(ScreenMovie& m)
{
    ScreenClip& screen = DemoScreen(m, "ThirdEventsScreen");
    ScreenClip& award = screen.Clip("screen_award");
    EventTexts(award);
    Field(award, "txtPrizeTitle", 20, 240, 300);
    Area(award, "RenderBackground", 20, 72, 280, 160);
    Area(award, "RenderTrack", 320, 72, 140, 140);
    DemoButton(screen, "btnBackEvent", 260, 274, "Next", 200, 36);
}
} // namespace

const std::vector<DemoText>& DemoRewardScreenTexts()
{
    static const std::vector<DemoText> kTexts = []
    {
        // Place r (1..12) is text 67613 + r; the prize screen's title of result r is 67626 - r.
        const char16_t* places[] = {u"1st place", u"2nd place",  u"3rd place",  u"4th place",
                                    u"5th place", u"6th place",  u"7th place",  u"8th place",
                                    u"9th place", u"10th place", u"11th place", u"12th place"};
        std::vector<DemoText> texts;
        for (int r = 1; r <= 12; ++r)
            texts.push_back({67613 + r, places[r - 1]});
        texts.push_back({67721, u"Licence passed"});
        texts.push_back({67796, u"Rewards"});
        texts.push_back({67797, u"Next event"});
        texts.push_back({68647, u"Bronze medal"});
        texts.push_back({68648, u"Silver medal"});
        texts.push_back({68649, u"Gold medal"});
        return texts;
    }();
    return kTexts;
}

ScreenMovie DemoRewardScreensMovie()
{
    ScreenMovie m;
    PrizeScreen(m);
    CarScreen(m);
    TrackScreen(m);
    return m;
}

} // namespace tools
