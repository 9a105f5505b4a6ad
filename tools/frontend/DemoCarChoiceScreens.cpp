// The screens of a quick race's car and driving aids in the demo front end: the brand pages
// ("BrandSelectionMenu"), the brand's cars on the carousel ("ManyCarSelectionMenu") and the pre-race
// aid presets ("DriveAidsFinalMenu"). The quick race's car button pushes the brand pages, a logo the
// car carousel, whose "btnUse" goes back to the quick race; its start button pushes the aid presets,
// whose "btnStart" starts the race.
#include "CarScreenClips.h"
#include "DriveAidClips.h"
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"

#include <cstdio>

namespace tools
{
namespace
{
constexpr int kBrandButtons = 18;
constexpr int kBrandsPerPage = 6;
constexpr int kBrandStripFrames = 201; // frames 0..200 of "AllBrands"
constexpr int kPageWidth = 480;        // pixels between a page and the next on the strip
const SwfRgba kClear{0, 0, 0, 0};

std::string Numbered(const char* format, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

void AddBrandScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "BrandSelectionMenu");
    ScreenClip& strip = screen.Clip("AllBrands", 0, 0);
    strip.Label("pages", kBrandStripFrames - 1);
    ScreenClip& drag = strip.Button("btnDragBg", 20, 44, 440, 220);
    drag.color = kClear;
    // Buttons 1..6 show the previous page (left of the stage), 7..12 the current one, 13..18 the next.
    for (int n = 1; n <= kBrandButtons; ++n)
    {
        const int page = (n - 1) / kBrandsPerPage - 1;
        const int i = (n - 1) % kBrandsPerPage;
        ScreenClip& logo = DemoCommandButton(strip, Numbered("btnBrand%d", n), 40 + page * kPageWidth + (i % 3) * 140,
                                             56 + (i / 3) * 104, "", "PushMenu", "ManyCarSelectionMenu", 120, 92);
        ScreenClip& render = logo.Clip("BrandRender", 4, 4);
        render.plate = true;
        render.width = 112;
        render.height = 84;
        render.color = kClear;
    }
    ScreenClip& arrows = screen.Clip("BrandArrows", 0, 0);
    DemoButton(arrows, "btnLeftArrow", 4, 140, "<", 30, 30);
    DemoButton(arrows, "btnRightArrow", 446, 140, ">", 30, 30);
    DemoBackButton(screen);
}

void AddCarScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "ManyCarSelectionMenu");
    AddMultiCarClips(screen);
    DemoButton(screen, "btnInspect", 160, 274, "Inspect", 120, 36);
    DemoCommandButton(screen, "btnUse", 340, 274, "Use this car", "PopToMenu", "QR_MainMenu", 120, 36);
    DemoBackButton(screen);
}

void AddAidPresetsScreen(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "DriveAidsFinalMenu");
    AddDriveAidsFinalClips(screen, true);
    DemoBackButton(screen);
}
} // namespace

void AddDemoCarChoiceScreens(ScreenMovie& movie)
{
    AddBrandScreen(movie);
    AddCarScreen(movie);
    AddAidPresetsScreen(movie);
}

} // namespace tools
