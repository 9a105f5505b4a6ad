#include "DemoFrontEnd.h"

#include "DemoScreenStyle.h"

namespace tools
{

const std::vector<std::string>& DemoMainMenuScreens()
{
    static const std::vector<std::string> kScreens = {
        "MainMenu",
        "Exit_Menu",
        "Create_ProfileMenu",
        "DeleteMenu",
        "Load_ProfileMenu",
        "CareerMapMenu",
        "QR_ModeMenu",
        "QR_MainMenu",
        "DriveAidsFinalMenu",
        "QR_ClassMenu",
        "SoundsMenu",
        "ControlsMenu",
        "DriveAidsMenu",
        "CarSelectionMenu",
        "TrackSelectionMenu",
        "CameraMenu",
        "LanguageMenu",
        "SpeedUnitsMenu",
        "VisualsMenu",
        "AccelerometerMenu",
        "HelpMenu",
        "CreditsMenu",
        "HomeMenu",
        "LicenseMenu",
        "LicenseClassMenu",
        "BestTimesMenu",
        "RacingResultsMenu",
        "GameStatusMenu",
        "RaceCenterMenu",
        "TimeAttackMenu",
        "GhostTypeMenu",
        "EventsMenu",
        "SubEventsMenu",
        "ChampionshipMenu",
        "AftermarketMenu",
        "GarageMenu",
        "GarageCarSelectionMenu",
        "TunningMenu",
        "BuyCarMenu",
        "CarDealerMenu",
        "GameTypeMenu",
        "ServerTypeMenu",
        "HostMenu",
        "LobbyMenu",
        "JoinMenu",
        "DebugMenu",
        "ManyCarSelectionMenu",
        "TestCenterMenu",
        "PaintShopMenu",
        "BrandSelectionMenu",
        "AllOptionsMenu",
        "InfoMenu",
        "VornelLoginMenu",
        "LeaderboardsMenu",
        "AftermarketSubMenu",
    };
    return kScreens;
}

ScreenMovie DemoFrontEndMovie()
{
    ScreenMovie movie;
    AddDemoMainScreens(movie);
    AddDemoQuickRaceScreens(movie);
    AddDemoCareerScreens(movie);
    AddDemoGarageScreens(movie);
    AddDemoOptionsScreens(movie);
    AddDemoMultiplayerScreens(movie);
    AddDemoCashTexts(movie);
    // The title splash's texts, drawn over the title picture.
    ScreenClip& touch = movie.root.Text("txtClickToContinue", 90, 250, "");
    touch.width = 300;
    touch.height = 24;
    ScreenClip& rights = movie.root.Text("txtRights", 90, 290, "");
    rights.width = 300;
    rights.height = 18;
    rights.textHeight = 12;
    return movie;
}

} // namespace tools
