// The car screens of the demo front end: the dealer ("CarDealerMenu"), the garage ("GarageMenu") with its
// tuning screen ("TunningMenu"), and the car choice, aftermarket and paint shop screens. The main menu's
// "btnGarage" pushes the garage, whose "btnDealer" pushes the dealer (of the selected brand, the demo brand
// at first) and "btnTunning" the tuning screen. The pop-ups are shown and hidden by their buttons.
#include "Avm1Assembler.h"
#include "CarScreenClips.h"
#include "DemoFrontEnd.h"
#include "DemoScreenStyle.h"
#include "DemoTexts.h"
#include "DriveAidClips.h"

namespace tools
{
namespace
{
const SwfRgba kPopupColour{20, 20, 30, 230};
const SwfRgba kLogoColour{0, 0, 0, 0};
constexpr int kCustomBoxFrames = 101; // frames 0..100 of the paint shop's box and its cursors

// A side button of the car screens (right of the carousel, below the crops).
ScreenClip& SideButton(ScreenClip& screen, const std::string& name, int row, const std::string& label)
{
    ScreenClip& button = DemoButton(screen, name, 380, 168 + 25 * row, label, 92, 23);
    button.Labels({"Idle", "Disabled"});
    return button;
}

ScreenClip& Popup(ScreenClip& screen, const std::string& name, const std::string& field)
{
    ScreenClip& popup = DemoPlate(screen, name, 120, 100, 240, 110, kPopupColour);
    popup.visible = false;
    size_t dot = field.find('.');
    ScreenClip& holder = popup.Clip(field.substr(0, dot), 10, 10);
    DemoField(holder, field.substr(dot + 1), 0, 0, 220, 20, "", true);
    return popup;
}

// Actions that hide the pop-up holding the button and show another pop-up of the screen.
std::vector<uint8_t> HideAndShow(const std::string& next)
{
    Avm1Assembler a;
    a.PushString("_parent").GetVariable();
    a.PushString("_visible").PushBool(false).SetMember();
    a.PushString("_parent").GetVariable();
    a.PushString("_parent").GetMember();
    a.PushString(next).GetMember();
    a.PushString("_visible").PushBool(true).SetMember();
    return a.Take();
}

void YesNo(ScreenClip& popup, std::vector<uint8_t> yes)
{
    DemoOnRelease(DemoButton(popup, "btnYes", 20, 70, "Yes", 90, 30), std::move(yes));
    DemoOnRelease(DemoButton(popup, "btnNo", 130, 70, "No", 90, 30), DemoShowSibling("", false));
}

void AddDealer(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "CarDealerMenu");
    AddMultiCarClips(screen);
    DemoField(screen, "txtSellPrice", 20, 182, 120, 18);
    DemoOnRelease(SideButton(screen, "btnBuy", 0, "Buy"), DemoShowSibling("CarDealerPopup", true));
    ScreenClip& cannot = SideButton(screen, "btnCannotBuy", 0, "Locked");
    cannot.visible = false;
    DemoOnRelease(cannot, DemoShowSibling("CarDealerPopup3", true));
    SideButton(screen, "btnInspect", 1, "Inspect");
    DemoBackButton(screen);

    YesNo(Popup(screen, "CarDealerPopup", "Texts.field"), HideAndShow("CarDealerPopup2"));
    ScreenClip& congrats = Popup(screen, "CarDealerPopup2", "PopupCongrats.TxtCongrats");
    DemoOnRelease(DemoButton(congrats, "btnOk", 75, 70, "OK", 90, 30), DemoShowSibling("", false));
    ScreenClip& refusal = DemoPlate(screen, "CarDealerPopup3", 120, 100, 240, 110, kPopupColour);
    refusal.visible = false;
    ScreenClip& excuses = refusal.Clip("PopupCongrats", 10, 10).Clip("txtExcuses", 0, 0);
    excuses.Labels({"NoCash", "NoClass", "LockedCar"});
    DemoField(excuses, "field", 0, 0, 220, 20, "Not for you yet");
    DemoOnRelease(DemoButton(refusal, "btnOk", 75, 70, "OK", 90, 30), DemoShowSibling("", false));
}

void AddGarage(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "GarageMenu");
    AddMultiCarClips(screen);
    DemoPlate(screen, "CarBrand", 420, 12, 50, 20, kLogoColour);
    DemoField(screen.Clip("txtSellPrice", 20, 182), "txtField", 0, 0, 120, 18);
    SideButton(screen, "btnUse", 0, "Use");
    DemoOnRelease(SideButton(screen, "btnSell", 1, "Sell"), DemoShowSibling("GarageSellPopup", true));
    DemoCommandButton(screen, "btnTunning", 380, 218, "Tuning", "PushMenu", "TunningMenu", 92, 23)
        .Labels({"Idle", "Disabled"});
    DemoCommandButton(screen, "btnPaintShop", 380, 243, "Paint", "PushMenu", "PaintShopMenu", 92, 23)
        .Labels({"Idle", "Disabled"});
    SideButton(screen, "btnSpecs", 4, "Specs");
    SideButton(screen, "btnInspect", 5, "Inspect");
    DemoCommandButton(screen, "btnDealer", 20, 204, "Dealer", "PushMenu", "CarDealerMenu", 120, 24);
    DemoBackButton(screen);

    YesNo(Popup(screen, "GarageSellPopup", "Texts.field"), DemoShowSibling("", false));
    ScreenClip& tutorial = screen.Clip("AllTutos", 20, 40).Clip("FullTuto", 0, 0);
    ScreenClip& panel = DemoPlate(tutorial, "Panel", 0, 0, 130, 40, kPopupColour);
    DemoField(panel, "txtTuto", 4, 4, 122, 16, "Your cars");
    tutorial.Label("Hided").LastLabel().firstActions = DemoShowChild("Panel", false);
    tutorial.Label("Step1").LastLabel().firstActions = DemoShowChild("Panel", true);
}

// "<name>.Slider" (and "Slider2") groups: the slider with its "txtValueNbr" beside it.
ScreenClip& TuningSlider(ScreenClip& group, const std::string& name, int y)
{
    ScreenClip& slider = AddAidSlider(group, name, 0, y);
    DemoField(slider, "txtValueNbr", 268, 4, 40, 18);
    return slider;
}

void AddTuning(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "TunningMenu");
    AddSingleCarClips(screen, SingleCarClips{"CarRail", 320, 44, 150, 110});
    ScreenClip& mass = screen.Clip("MassCenter", 10, 44);
    TuningSlider(mass, "Slider", 0);
    DemoField(mass.Clip("txtMassCenter", 0, 32), "txtMass", 0, 0, 300, 18, "Weight shift ");
    ScreenClip& downforce = screen.Clip("Downforce", 10, 110);
    TuningSlider(downforce, "Slider", 0);
    TuningSlider(downforce, "Slider2", 34);
    TuningSlider(screen.Clip("Brakes", 10, 190), "Slider", 0);
    DemoBackButton(screen);
}
void AddPaintShop(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "PaintShopMenu");
    SingleCarClips car;
    car.x = 20;
    car.y = 44;
    car.width = 200;
    car.height = 150;
    car.stockColors = true;
    car.primaryColor = true;
    AddSingleCarClips(screen, car);
    DemoButton(screen, "btnSecondaryColor", 420, 46, "2nd", 50, 30);
    DemoButton(screen, "btnWindowTint", 420, 82, "Tint", 50, 30);
    DemoButton(screen, "btnUse", 340, 274, "Use", 120, 36);
    // The box slides in from the right: frame 100 closed, 0 open.
    ScreenClip& box = screen.Clip("CustomColorBox", 230, 44);
    box.Label("slide", kCustomBoxFrames - 1);
    ScreenClip& field = box.Button("btnColorHS", 0, 0, 180, 120);
    field.color = {200, 120, 60, 255};
    ScreenClip& cursor = field.Clip("CursorH", 0, 0).Label("hue", kCustomBoxFrames - 1);
    cursor.Clip("CursorV", 0, 0).Label("value", kCustomBoxFrames - 1);
    ScreenClip& slider = box.Button("btnBrightnessSlider", 0, 128, 180, 20);
    slider.color = {120, 120, 120, 255};
    slider.Clip("Value", 0, 0).Label("saturation", kCustomBoxFrames - 1);
    box.Button("btnDragPaintshop", 184, 0, 20, 148).color = {220, 220, 220, 255};
    DemoBackButton(screen);
}
} // namespace

void AddDemoGarageScreens(ScreenMovie& movie)
{
    AddDealer(movie);
    AddGarage(movie);
    AddTuning(movie);
    AddPaintShop(movie);
    // Screens whose own clips are not written yet.
    for (const char* name : {"GarageCarSelectionMenu", "BuyCarMenu", "AftermarketMenu", "AftermarketSubMenu"})
        DemoPlainScreen(movie, name);
}

const std::vector<DemoText>& DemoGarageScreenTexts()
{
    static const std::vector<DemoText> kTexts = {
        {68733, u"Sell this car for %s?"},
        {68734, u"Buy this car for %s?"},
        {68735, u"The %s is yours!"},
    };
    return kTexts;
}

} // namespace tools
