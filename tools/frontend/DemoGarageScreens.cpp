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
const SwfRgba kPopupFrameColour{110, 130, 190, 255};
const SwfRgba kLogoColour{0, 0, 0, 0};
constexpr int kCustomBoxFrames = 101; // frames 0..100 of the paint shop's box and its cursors
constexpr int kCarouselFrames = 60;   // the aftermarket's "Files": frames 0..59, 29 at rest
constexpr int kMarketPanelWidth = 120;
constexpr int kMarketPanelStep = 130; // panel 3 in the middle of the stage
const SwfRgba kMarketPanel{30, 40, 60, 210};
const SwfRgba kLockedColour{60, 60, 60, 210};
const SwfRgba kInvisible{0, 0, 0, 0};

// A pop-up's panel: a plate with a thin frame.
ScreenClip& PopupPlate(ScreenClip& parent, const std::string& name, int x, int y, int w, int h)
{
    ScreenClip& plate = DemoPlate(parent, name, x, y, w, h, kPopupColour);
    plate.frameWidth = 2;
    plate.frameColor = kPopupFrameColour;
    return plate;
}

// A side button of the car screens (right of the carousel, below the crops).
ScreenClip& SideButton(ScreenClip& screen, const std::string& name, int row, const std::string& label)
{
    ScreenClip& button = DemoButton(screen, name, 380, 168 + 25 * row, label, 92, 23);
    button.Labels({"Idle", "Disabled"});
    return button;
}

ScreenClip& Popup(ScreenClip& screen, const std::string& name, const std::string& field)
{
    ScreenClip& popup = PopupPlate(screen, name, 120, 100, 240, 110);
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
    ScreenClip& refusal = PopupPlate(screen, "CarDealerPopup3", 120, 100, 240, 110);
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
    DemoCommandButton(screen, "btnAftermarket", 150, 204, "Parts", "PushMenu", "AftermarketMenu", 100, 24);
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
// A category panel of the aftermarket carousel: its name, picture, three part
// status icons, the locked overlay and (on every panel) "btnBadCar".
void AddMarketPanel(ScreenClip& files, int n)
{
    ScreenClip& panel = DemoPlate(files, "MarketFile_" + std::to_string(n), 180 + kMarketPanelStep * (n - 3), 0,
                                  kMarketPanelWidth, 150, kMarketPanel);
    DemoField(panel, "txtPieceName", 4, 4, 112, 18);
    DemoPlate(panel, "Pieces", 20, 30, 80, 60, {140, 140, 160, 255})
        .Labels({"Engine", "Tire", "Weight", "Suspension", "Brake", "Spoiler", "Bodykit"});
    ScreenClip& icons = panel.Clip("StatusIcon", 20, 100);
    for (int k = 1; k <= 3; ++k)
        DemoPlate(icons, "StatusColor" + std::to_string(k), 28 * (k - 1), 0, 20, 12, {200, 200, 200, 255})
            .Labels({"None", "Bought", "Equiped"});
    ScreenClip& locked = DemoPlate(panel, "LockedOverlay", 0, 0, kMarketPanelWidth, 150, kLockedColour);
    DemoField(locked, "txtLocked", 30, 66, 60, 18, "Locked");
    ScreenClip& bad = DemoPlate(panel, "btnBadCar", 0, 120, kMarketPanelWidth, 24, {160, 40, 40, 255});
    bad.Labels({"Hide", "Show"});
    bad.Label("Hide").LastLabel().firstActions = DemoShowChild("Plate", false);
    bad.Label("Show").LastLabel().firstActions = DemoShowChild("Plate", true);
    DemoField(bad.Clip("Plate", 0, 0), "txtBadCar", 4, 2, 112, 18, "Not for this car");
}

void AddAftermarket(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "AftermarketMenu");
    ScreenClip& files = screen.Clip("Files", 0, 44);
    files.Label("slide", kCarouselFrames - 1);
    for (int n = 1; n <= 5; ++n)
        AddMarketPanel(files, n);
    files.Button("btnDrag", 0, 0, kDemoStageWidth, 90).color = kInvisible;
    DemoButton(screen, "btnLeftArrow", 4, 110, "<", 30, 30);
    DemoButton(screen, "btnRightArrow", 446, 110, ">", 30, 30);
    DemoCommandButton(screen, "btnSelect", 180, 204, "Select", "PushMenu", "AftermarketSubMenu", 120, 30);
    ScreenClip& tutorial = screen.Clip("AllTutos", 20, 250).Clip("FullTuto", 0, 0);
    ScreenClip& panel = DemoPlate(tutorial, "Panel", 0, 0, 150, 24, kPopupColour);
    DemoField(panel, "txtTuto", 4, 2, 142, 18, "Pick a category");
    tutorial.Label("Hided").LastLabel().firstActions = DemoShowChild("Panel", false);
    tutorial.Label("Step1").LastLabel().firstActions = DemoShowChild("Panel", true);
    DemoBackButton(screen);
}

void AddAftermarketSub(ScreenMovie& movie)
{
    ScreenClip& screen = DemoScreen(movie, "AftermarketSubMenu");
    ScreenClip& desc = screen.Clip("Texts", 200, 40).Clip("Desc", 0, 0);
    DemoField(desc.Clip("TitleMain", 0, 0), "txtProduct", 0, 0, 270, 18);
    DemoField(desc.Clip("DescriptionMain", 0, 20), "txtDescription", 0, 0, 270, 16);
    DemoField(desc, "txtProduct", 0, 44, 270, 18);
    DemoField(desc, "txtDescription", 0, 64, 270, 16);
    DemoField(desc, "txtPrice", 0, 84, 130, 18);
    for (int k = 1; k <= 3; ++k)
    {
        ScreenClip& stat = desc.Clip("ModifiedStat" + std::to_string(k), 0, 108 + 20 * (k - 1));
        DemoField(stat, "txtStat", 0, 0, 170, 18);
        DemoField(stat, "txtStatResult", 180, 0, 90, 18, "", true);
    }
    for (int k = 1; k <= 3; ++k)
    {
        ScreenClip& choice = DemoButton(screen, "btnChoice" + std::to_string(k), 10, 44 + 44 * (k - 1), "", 180, 38);
        choice.Labels({"Idle", "Selected"});
        DemoField(choice.Clip("txtTitle", 4, 2), "field", 0, 0, 170, 18);
        DemoPlate(choice, "Status", 150, 22, 24, 12, {200, 200, 200, 255}).Labels({"None", "Bought", "Used"});
    }
    DemoOnRelease(SideButton(screen, "btnBuy", 3, "Buy"), DemoShowSibling("Congrats", true));
    SideButton(screen, "btnUse", 4, "Use");
    ScreenClip& cannot = SideButton(screen, "btnCannotBuy", 5, "No cash");
    cannot.visible = false;
    YesNo(Popup(screen, "Congrats", "PopupCongrats.TxtCongrats"), DemoShowSibling("", false));
    DemoBackButton(screen);
}
} // namespace

void AddDemoGarageScreens(ScreenMovie& movie)
{
    AddDealer(movie);
    AddGarage(movie);
    AddTuning(movie);
    AddPaintShop(movie);
    AddAftermarket(movie);
    AddAftermarketSub(movie);
    // Screens whose own clips are not written yet.
    for (const char* name : {"GarageCarSelectionMenu", "BuyCarMenu"})
        DemoPlainScreen(movie, name);
}

const std::vector<DemoText>& DemoGarageScreenTexts()
{
    static const std::vector<DemoText> kTexts = {
        {68733, u"Sell this car for %s?"},
        {68734, u"Buy this car for %s?"},
        {68735, u"The %s is yours!"},
        {67680, u"Torque"},
        {67681, u"Grip"},
        {67682, u"Weight"},
        {67683, u"Braking distance"},
        {67684, u"Handling"},
        {67685, u"Top speed"},
        {67686, u"Drag"},
        {68650, u"No change"},
        {68651, u"Engine"},
        {68652, u"Tires"},
        {68653, u"Weight"},
        {68654, u"Suspension"},
        {68655, u"Brakes"},
        {68656, u"Spoiler"},
        {68657, u"Body kit"},
        {68658, u"More power from the engine"},
        {68659, u"Better grip in the corners"},
        {68660, u"A lighter car"},
        {68661, u"A firmer ride"},
        {68662, u"Shorter stops"},
        {68663, u"More downforce"},
        {68664, u"Less drag"},
        {68665, u"Street spoiler"},
        {68666, u"Sport spoiler"},
        {68667, u"Race spoiler"},
        {68668, u"Street weight reduction"},
        {68669, u"Sport weight reduction"},
        {68670, u"Race weight reduction"},
        {68671, u"Street body kit"},
        {68672, u"Sport body kit"},
        {68673, u"Race body kit"},
        {68674, u"Street tires"},
        {68675, u"Sport tires"},
        {68676, u"Race tires"},
        {68677, u"Street brakes"},
        {68678, u"Sport brakes"},
        {68679, u"Race brakes"},
        {68680, u"Street engine"},
        {68681, u"Sport engine"},
        {68682, u"Race engine"},
        {68683, u"Street suspension"},
        {68684, u"Sport suspension"},
        {68685, u"Race suspension"},
        {68686, u"The street grade of spoiler"},
        {68687, u"The sport grade of spoiler"},
        {68688, u"The race grade of spoiler"},
        {68689, u"The street grade of weight reduction"},
        {68690, u"The sport grade of weight reduction"},
        {68691, u"The race grade of weight reduction"},
        {68692, u"The street grade of body kit"},
        {68693, u"The sport grade of body kit"},
        {68694, u"The race grade of body kit"},
        {68695, u"The street grade of tires"},
        {68696, u"The sport grade of tires"},
        {68697, u"The race grade of tires"},
        {68698, u"The street grade of brakes"},
        {68699, u"The sport grade of brakes"},
        {68700, u"The race grade of brakes"},
        {68701, u"The street grade of engine"},
        {68702, u"The sport grade of engine"},
        {68703, u"The race grade of engine"},
        {68704, u"The street grade of suspension"},
        {68705, u"The sport grade of suspension"},
        {68706, u"The race grade of suspension"},
        {68745, u"Fit this part?%s%s"},
    };
    return kTexts;
}

} // namespace tools
