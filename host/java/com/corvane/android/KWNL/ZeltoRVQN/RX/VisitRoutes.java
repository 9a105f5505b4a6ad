package com.corvane.android.KWNL.ZeltoRVQN.RX;

import java.util.List;
import java.util.Map;

/**
 * The way to each front-end screen the play driver can visit: the clips to
 * tap from the main menu, as "Screen.clip" paths of the front-end movie, and
 * the clip that leaves the screen again. The steps are tapped in order, each
 * when its screen is the movie's top screen (several steps may tap the same
 * screen); the last step opens the visited screen. A screen of the in-race
 * menus is visited as "race:SCREEN": a quick race is started, paused, and the
 * steps (paths of the in-race menus movie) start at its pause menu; the race
 * is left from the pause menu afterwards.
 */
final class VisitRoutes {
    private VisitRoutes() {}

    /** The prefix of an in-race screen's visit. */
    static final String IN_RACE = "race:";

    private static final List<String> OPTIONS = List.of("MainMenu.btnOptions");
    private static final List<String> RACE_OPTIONS = List.of("PauseMenu.btnOptions");
    private static final List<String> PROFILES = List.of("MainMenu.btnProfiles");
    private static final List<String> QUICK_RACE_SET_UP = List.of("MainMenu.btnQuickRace");
    private static final List<String> GARAGE = List.of("MainMenu.btnGarage");
    private static final List<String> CAREER = List.of("MainMenu.btnCareer");
    private static final List<String> RACE_CENTRE = then(CAREER, "CareerMapMenu.btnRaceCenter");
    private static final List<String> LICENCE_CLASSES = then(CAREER, "CareerMapMenu.btnLicenseCenter");
    private static final List<String> EVENTS = then(RACE_CENTRE, "RaceCenterMenu.btnChampionship");

    private static final List<String> AID_PRESETS = then(QUICK_RACE_SET_UP, "QR_MainMenu.btnStart");
    private static final List<String> BRANDS = then(QUICK_RACE_SET_UP, "QR_MainMenu.btnCar");

    /** The local network's server types of a device without Bluetooth. */
    private static final List<String> LOCAL_NETWORK = List.of("MainMenu.btnMultiplayer", "GameTypeMenu.btnWireless2");

    /** The ways from the main menu to the host and the join screens of a local-network game. */
    static final List<String> HOST_GAME = then(LOCAL_NETWORK, "ServerTypeMenu.btnHost2");
    static final List<String> JOIN_GAME = then(LOCAL_NETWORK, "ServerTypeMenu.btnJoin2");

    /** The online service's login of a device without Bluetooth. */
    static final List<String> ONLINE_LOGIN = List.of("MainMenu.btnMultiplayer", "GameTypeMenu.btnOnline2");

    /** The way from the main menu to the start of a quick race. */
    static final List<String> QUICK_RACE = then(AID_PRESETS, "DriveAidsFinalMenu.btnStart");

    private static final Map<String, List<String>> ROUTES = Map.ofEntries(
        Map.entry("Exit_Menu", List.of("MainMenu.btnExit")),
        Map.entry("Load_ProfileMenu", PROFILES),
        Map.entry("Create_ProfileMenu", then(PROFILES, "Load_ProfileMenu.btnCreate_Profile2")),
        Map.entry("DeleteMenu", then(PROFILES, "Load_ProfileMenu.btnDelete_Profile")),
        Map.entry("GameStatusMenu", List.of("MainMenu.btnStatistics")),
        Map.entry("RacingResultsMenu", List.of("MainMenu.btnResults")),
        Map.entry("BestTimesMenu", List.of("MainMenu.btnBestTimes")),
        Map.entry("CareerMapMenu", CAREER),
        Map.entry("HomeMenu", then(CAREER, "CareerMapMenu.btnHome")),
        Map.entry("TestCenterMenu", then(CAREER, "CareerMapMenu.btnTestCenter")),
        Map.entry("LicenseClassMenu", LICENCE_CLASSES),
        // Class C, always open: its tests.
        Map.entry("LicenseMenu", then(LICENCE_CLASSES, "LicenseClassMenu.btnC_Class")),
        Map.entry("GameTypeMenu", List.of("MainMenu.btnMultiplayer")),
        Map.entry("ServerTypeMenu", LOCAL_NETWORK),
        Map.entry("HostMenu", HOST_GAME),
        Map.entry("AllOptionsMenu", OPTIONS),
        Map.entry("SoundsMenu", then(OPTIONS, "AllOptionsMenu.btnSounds")),
        Map.entry("ControlsMenu", then(OPTIONS, "AllOptionsMenu.btnControls")),
        Map.entry("DriveAidsMenu", then(OPTIONS, "AllOptionsMenu.btnDriveAids")),
        Map.entry("CameraMenu", then(OPTIONS, "AllOptionsMenu.btnCamera")),
        Map.entry("LanguageMenu", then(OPTIONS, "AllOptionsMenu.btnLanguage")),
        Map.entry("AccelerometerMenu", then(OPTIONS, "AllOptionsMenu.btnTilt")),
        Map.entry("CreditsMenu", then(OPTIONS, "AllOptionsMenu.btnCredits")),
        Map.entry("InfoMenu", then(OPTIONS, "AllOptionsMenu.btnInfo")),
        Map.entry("QR_MainMenu", QUICK_RACE_SET_UP),
        Map.entry("QR_ModeMenu", then(QUICK_RACE_SET_UP, "QR_MainMenu.btnMode")),
        Map.entry("QR_ClassMenu", then(QUICK_RACE_SET_UP, "QR_MainMenu.btnClass")),
        Map.entry("TrackSelectionMenu", then(QUICK_RACE_SET_UP, "QR_MainMenu.btnTrack")),
        Map.entry("DriveAidsFinalMenu", AID_PRESETS),
        Map.entry("BrandSelectionMenu", BRANDS),
        // The first logo of the first page: the demo car's brand.
        Map.entry("ManyCarSelectionMenu", then(BRANDS, "BrandSelectionMenu.AllBrands.btnBrand7")),
        Map.entry("GarageMenu", GARAGE),
        Map.entry("PaintShopMenu", then(GARAGE, "GarageMenu.btnPaintShop")),
        Map.entry("AftermarketMenu", then(GARAGE, "GarageMenu.btnAftermarket")),
        // The parts of the first category, the engine.
        Map.entry("AftermarketSubMenu", then(GARAGE, "GarageMenu.btnAftermarket", "AftermarketMenu.btnSelect")),
        Map.entry("RaceCenterMenu", RACE_CENTRE),
        Map.entry("EventsMenu", EVENTS),
        // The races of the first event.
        Map.entry("SubEventsMenu", then(EVENTS, "EventsMenu.btnSeeSubEvents")),
        // The information screen's tap sequence (its default setting) unlocks "btnDebug".
        Map.entry("DebugMenu", then(then(OPTIONS, "AllOptionsMenu.btnInfo"), "InfoMenu.btnCheat2",
                                    "InfoMenu.btnCheat1", "InfoMenu.btnCheat2", "InfoMenu.btnCheat1",
                                    "InfoMenu.btnCheat1", "InfoMenu.btnCheat2", "InfoMenu.btnCheat1",
                                    "InfoMenu.btnCheat2", "InfoMenu.btnDebug")));

    private static final Map<String, List<String>> RACE_ROUTES = Map.ofEntries(
        Map.entry("AllOptionsMenu", RACE_OPTIONS),
        Map.entry("SoundsMenu", then(RACE_OPTIONS, "AllOptionsMenu.btnSounds")),
        Map.entry("ControlsMenu", then(RACE_OPTIONS, "AllOptionsMenu.btnControls")),
        Map.entry("DriveAidsMenu", then(RACE_OPTIONS, "AllOptionsMenu.btnDriveAids")),
        Map.entry("CameraMenu", then(RACE_OPTIONS, "AllOptionsMenu.btnCamera")),
        Map.entry("AccelerometerMenu", then(RACE_OPTIONS, "AllOptionsMenu.btnTilt")),
        Map.entry("LanguageMenu", then(RACE_OPTIONS, "AllOptionsMenu.btnLanguage")),
        Map.entry("CreditsMenu", then(RACE_OPTIONS, "AllOptionsMenu.btnCredits")),
        Map.entry("InfoMenu", then(RACE_OPTIONS, "AllOptionsMenu.btnInfo")));

    /** The clip of the pause menu that leaves the race. */
    static final String LEAVE_RACE = "PauseMenu.btnLeave";

    /** Screens whose visit drags a clip one width to the left before the picture. */
    private static final Map<String, String> DRAGS = Map.of(
        // The events' carousel: the next event comes to the centre.
        "EventsMenu", "EventsMenu.Files.btnDrag");

    /** Screens left by another clip than their "btnBack". */
    private static final Map<String, String> LEAVE = Map.of(
        "Exit_Menu", "Exit_Menu.btnExitNo",
        // Its choose button commits the track and goes back to the quick race.
        "TrackSelectionMenu", "TrackSelectionMenu.TrackSelectionScreen.btnChooseTrack",
        // Its use button takes the car and goes back to the quick race.
        "ManyCarSelectionMenu", "ManyCarSelectionMenu.btnUse");

    /** The taps from the main menu (or the pause menu) to the screen, null when the driver knows no way there. */
    static List<String> route(String target) {
        return inRace(target) ? RACE_ROUTES.get(screen(target)) : ROUTES.get(target);
    }

    /** Whether the visit is to a screen of the in-race menus. */
    static boolean inRace(String target) {
        return target.startsWith(IN_RACE);
    }

    /** The screen's name in its movie. */
    static String screen(String target) {
        return inRace(target) ? target.substring(IN_RACE.length()) : target;
    }

    /** The visit's PNG: visit-SCREEN.png, visit-race-SCREEN.png for an in-race screen. */
    static String pngName(String target) {
        return "visit-" + target.replace(':', '-') + ".png";
    }

    /** The clip the visit drags, null for none. */
    static String drag(String screen) {
        return DRAGS.get(screen);
    }

    /** The clip that leaves the screen. */
    static String leave(String target) {
        String screen = screen(target);
        return LEAVE.getOrDefault(screen, screen + ".btnBack");
    }

    private static List<String> then(List<String> route, String... steps) {
        List<String> longer = new java.util.ArrayList<>(route);
        longer.addAll(List.of(steps));
        return List.copyOf(longer);
    }
}
