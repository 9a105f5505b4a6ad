#include "DemoMenus.h"

#include "SwfClipMovie.h"
#include "frontend/DemoFrontEnd.h"
#include "frontend/DemoRewardScreens.h"

namespace tools
{
namespace
{
constexpr int kTwips = 20;
constexpr int kStageWidth = 480 * kTwips;
constexpr int kStageHeight = 320 * kTwips;
const SwfRect kStage{0, kStageWidth, 0, kStageHeight};
const SwfRgba kBackground{0, 0, 0, 255};
const SwfRgba kTextColour{240, 240, 240, 255};

SwfRect Box(int x, int y, int w, int h) // pixels
{
    return SwfRect{x * kTwips, (x + w) * kTwips, y * kTwips, (y + h) * kTwips};
}
} // namespace

std::vector<uint8_t> DemoMainMenuMovie()
{
    return WriteScreenMovie(DemoFrontEndMovie());
}

const std::vector<std::string>& DemoLoadingModes()
{
    static const std::vector<std::string> kModes = {"Events", "TimeAttack", "QuickRace", "Licences"};
    return kModes;
}

namespace
{
// A named group of one text field "field" (and, with title, "fieldTitle" or
// "fieldText" beside it).
SwfClipSpec FieldGroup(const std::string& name, int y, const char* title = nullptr)
{
    const SwfRgba none{0, 0, 0, 0};
    std::vector<SwfClipSpec> fields = {TextClip("field", Box(200, y, 260, 18), kTextColour)};
    if (title)
        fields.push_back(TextClip(title, Box(20, y, 170, 18), kTextColour));
    return PanelClip(name, SwfRect{}, none, std::move(fields));
}

// One race mode of the loading screen: what is raced, where, and the track's
// picture in "trackView".
SwfClipSpec LoadingMode(const std::string& mode)
{
    const SwfRgba none{0, 0, 0, 0};
    SwfClipSpec bestTimes = PanelClip("txtTrackBestTimes", SwfRect{}, none,
                                      {TextClip("field01", Box(200, 200, 260, 18), kTextColour),
                                       TextClip("fieldPersonnalText", Box(20, 200, 170, 18), kTextColour)});
    return PanelClip("mode" + mode, SwfRect{}, none,
                     {FieldGroup("txtRaceType", 40), FieldGroup("txtObjective", 70, "fieldTitle"),
                      FieldGroup("txtTrackName", 100), FieldGroup("txtTrackLenght", 125, "fieldText"),
                      FieldGroup("txtTrackOpponents", 150, "fieldText"),
                      FieldGroup("txtTrackLaps", 175, "fieldText"), bestTimes,
                      PanelClip("trackView", Box(300, 220, 160, 60), SwfRgba{10, 10, 10, 255})});
}
} // namespace

std::vector<uint8_t> DemoLoadingMovie()
{
    const SwfRgba panel{20, 24, 40, 255};
    SwfClipSpec loading = PanelClip("loadingMC", Box(300, 280, 160, 28), SwfRgba{60, 60, 90, 255},
                                    {TextClip("txtLoading", Box(310, 284, 140, 20), kTextColour)});
    SwfClipSpec heading =
        PanelClip("txtGeneralTips", SwfRect{}, panel, {TextClip("field", Box(20, 40, 440, 24), kTextColour)});
    SwfClipSpec tip = PanelClip("mcTrackText", SwfRect{}, panel,
                                {TextClip("trackText", Box(20, 80, 440, 120), kTextColour)});
    std::vector<SwfClipSpec> clips = {loading,
                                      PanelClip("modeGeneralTips", SwfRect{}, panel, {heading, tip})};
    for (const std::string& mode : DemoLoadingModes())
        clips.push_back(LoadingMode(mode));
    return WriteClipMovie(kStage, kBackground, {PanelClip("loadingMenu", Box(0, 0, 480, 320), panel, clips)});
}

std::vector<uint8_t> DemoRewardsMovie()
{
    return WriteScreenMovie(DemoRewardScreensMovie());
}

} // namespace tools
