#include "CarScreenClips.h"

#include <cstdio>

namespace tools
{

namespace
{
constexpr int kCropWidth = 160;
constexpr int kCropHeight = 120;
constexpr int kCropTop = 40;
constexpr int kSlots = 7;

std::string Numbered(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof(name), format, n);
    return name;
}
} // namespace

ScreenClip& AddSingleCarClips(ScreenClip& screen, const SingleCarClips& spec)
{
    ScreenClip& garage = screen.Clip("GarageScene", spec.x, spec.y);
    garage.plate = true;
    garage.width = spec.width;
    garage.height = spec.height;
    garage.color = {0, 0, 0, 0};
    ScreenClip& fade = screen.Clip("FadeLayer", 0, 0);
    fade.Label("fade", kFadeLayerFrames - 1);
    screen.Clip("CarRandomSpin", 0, 0);
    ScreenClip& drag = screen.Button("btnDragCar", spec.x, spec.y, spec.width, spec.height);
    drag.color = {0, 0, 0, 0};
    if (spec.stockColors)
    {
        ScreenClip& colours = screen.Clip("StockColors", 0, 0);
        for (int n = 1; n <= 8; ++n)
        {
            ScreenClip& button = colours.Button(Numbered("btnStockColor%d", n), 20 + 50 * (n - 1), 280, 40, 30);
            button.Labels({"showed", "hided", "released"});
            button.Clip("StockColor", 5, 5).plate = true;
            button.children.back().width = 30;
            button.children.back().height = 20;
        }
    }
    if (spec.primaryColor)
    {
        ScreenClip& primary = screen.Button("btnPrimaryColor", 420, 10, 50, 30);
        primary.Label("Clicked");
        ScreenClip& swatch = primary.Clip("PrimaryColor", 5, 5);
        swatch.plate = true;
        swatch.width = 40;
        swatch.height = 20;
    }
    ScreenClip& preview = screen.Clip(spec.preview, spec.x, spec.y);
    preview.plate = true;
    preview.width = spec.width;
    preview.height = spec.height;
    preview.color = {0, 0, 0, 0};
    return preview;
}

ScreenClip& AddMultiCarClips(ScreenClip& screen)
{
    ScreenClip& display = screen.Clip("CarDisplay", 0, 0);
    display.Label("row", kCarDisplayFrames - 1);
    ScreenClip& garage = display.Clip("GarageScene", 0, kCropTop);
    garage.plate = true;
    garage.width = 480;
    garage.height = kCropHeight;
    garage.color = {0, 0, 0, 0};
    ScreenClip& extents = display.Clip("CarClipsAll", 0, 0);
    for (int n = 1; n <= kSlots; ++n)
    {
        ScreenClip& extent = extents.Clip(Numbered("CarClip%d", n), kCropWidth * (n - 3), kCropTop);
        extent.plate = true;
        extent.width = kCropWidth;
        extent.height = kCropHeight;
        extent.color = {0, 0, 0, 0};
    }
    for (int n = 1; n <= kSlots; ++n)
    {
        ScreenClip& crop = display.Clip(Numbered("CarStatic_%d", n), kCropWidth * (n - 3), kCropTop);
        ScreenClip& render = crop.Clip("RenderCrop", 0, 0);
        render.plate = true;
        render.width = kCropWidth;
        render.height = kCropHeight;
        render.color = {0, 0, 0, 0};
        ScreenClip& lock = crop.Clip("Lock", 60, 40);
        lock.plate = true;
        lock.visible = false;
    }
    ScreenClip& logo = display.Clip("CarBrand_4", 200, 170);
    logo.plate = true;
    logo.width = 80;
    logo.height = 30;
    display.Clip("Flags", 300, 170);
    display.Clip("CarName_4", 160, 38).Text("Field", 0, 0, ""); // below the screen's title
    ScreenClip& cls = display.Clip("txtCarClass", 20, 210);
    cls.Labels({"CClass", "BClass", "AClass", "SClass"});
    cls.Text("Field", 0, 0, "").width = 120;
    display.Text("txtCarYear", 20, 240, "").width = 80;
    ScreenClip& spec = display.Clip("SpectTexts", 160, 200);
    ScreenClip& results = spec.Clip("SpecificationsTxt", 0, 0);
    for (int n = 1; n <= 5; ++n)
        results.Text(Numbered("SpecResult%d", n), 0, 18 * (n - 1), "").html = true;
    spec.Clip("StripesAndIcons", 220, 0).Clip("TractionType", 0, 0).Labels({"front", "rear"});
    ScreenClip& drag = display.Button("btnDragBg", 0, kCropTop, 480, kCropHeight);
    drag.color = {0, 0, 0, 0};
    display.Button("btnLeftArrow", 4, 80, 30, 30).Label("released");
    display.Button("btnRightArrow", 446, 80, 30, 30).Label("released");
    display.Button("btnLeftArrowClass", 4, 120, 30, 30).Label("released");
    display.Button("btnRightArrowClass", 446, 120, 30, 30).Label("released");
    return display;
}

} // namespace tools
