package com.corvane.android.KWNL.ZeltoRVQN.RX;

/**
 * The quick race as a player sets it up, races and replays it: from the main
 * menu to the quick race's screen, three opponents set with its arrows, the
 * track chosen on the track screen, a car of the first brand taken on the car
 * carousel (its rectangle printed), the race started from the driving aids'
 * presets; at the race's end its replay under the replay bar (paused, played
 * on, stopped: the end menu again), then the end menu's quit; the quick race's
 * screen again with the choices kept (printed), and back to the main menu.
 */
final class QuickRoad implements Road {
    private static final String OPPONENTS = "QR_MainMenu.txtOponentsNbr";
    private static final String TRACK = "QR_MainMenu.TrackName";
    private static final String CAR = "QR_MainMenu.CarName";
    private static final String MORE_OPPONENTS = "QR_MainMenu.QRMiddle.OpponentsNumber.btnRightArrow";
    private static final String FEWER_OPPONENTS = "QR_MainMenu.QRMiddle.OpponentsNumber.btnLeftArrow";
    private static final int OPPONENTS_WANTED = 3;
    // The carousel's car clips; the one in the middle of the surface shows the car chosen.
    private static final String CAR_CLIP = "ManyCarSelectionMenu.CarDisplay.CarClipsAll.CarClip";
    private static final int CAR_CLIPS = 7;

    /** The replay of the race, from the end menu and back to it. */
    private enum ReplayStep {
        NONE,      // not asked for yet
        REQUESTED, // the end menu's replay button tapped; the replay plays
        PAUSING,   // its pause button tapped
        RESUMING,  // its play button tapped
        STOPPED,   // its stop button tapped: the end menu again
    }

    private ReplayStep replayStep = ReplayStep.NONE;
    private boolean opponentsSet = false;
    private boolean trackChosen = false;
    private boolean carChosen = false;
    private boolean raced = false;       // the race's end menu was reached
    private boolean choicesSeen = false; // the quick race's screen after the race was looked at
    private boolean done = false;

    @Override
    public String name() {
        return "quick";
    }

    @Override
    public boolean done() {
        return done;
    }

    @Override
    public void onMenu(Player player) {
        if (!player.waited()) {
            return;
        }
        switch (player.label()) {
            case "front end": frontEnd(player); break;
            case "race end": raceEnd(player); break;
            case "replay": replayBar(player); break;
            default: break; // no pause on this road, and a quick race earns no rewards
        }
    }

    private void frontEnd(Player player) {
        String top = player.screen();
        if (top == null) {
            return;
        }
        switch (top) {
            case "MainMenu":
                if (choicesSeen) {
                    done = true;
                } else {
                    player.tapToLeave("MainMenu.btnQuickRace");
                }
                return;
            case "QR_MainMenu":
                setUp(player);
                return;
            case "TrackSelectionMenu":
                trackChosen = player.tapToLeave(VisitRoutes.leave(top));
                if (!trackChosen) {
                    player.stop("no " + VisitRoutes.leave(top));
                }
                return;
            case "BrandSelectionMenu":
                // The first logo of the first page: the demo car's brand.
                player.tapToLeave("BrandSelectionMenu.AllBrands.btnBrand7");
                return;
            case "ManyCarSelectionMenu":
                player.printCarRect(middleCar());
                carChosen = player.tapToLeave(VisitRoutes.leave(top));
                return;
            case "DriveAidsFinalMenu":
                player.tapToLeave("DriveAidsFinalMenu.btnStart");
                return;
            default:
                player.tapToLeave(top + ".btnBack"); // off the road: back towards the main menu
                return;
        }
    }

    /** The quick race's screen: the opponents, the track, the car, then the start; after the race, its choices. */
    private void setUp(Player player) {
        String opponents = PlayProbe.text(PlayProbe.MOVIE_FRONT_END, OPPONENTS);
        if (raced) {
            player.print("choices kept: " + OPPONENTS + " reads " + opponents + ", " + TRACK + " reads "
                         + PlayProbe.text(PlayProbe.MOVIE_FRONT_END, TRACK) + ", " + CAR + " reads "
                         + PlayProbe.text(PlayProbe.MOVIE_FRONT_END, CAR));
            choicesSeen = true;
            player.tapToLeave("QR_MainMenu.btnBack");
            return;
        }
        if (!opponentsSet) {
            int n = count(opponents);
            if (n < 0) {
                player.stop("the quick race shows no opponents count (" + OPPONENTS + ")");
            } else if (n != OPPONENTS_WANTED) {
                player.tap(n < OPPONENTS_WANTED ? MORE_OPPONENTS : FEWER_OPPONENTS);
            } else {
                player.print("opponents: " + n);
                opponentsSet = true;
            }
            return;
        }
        if (!trackChosen) {
            player.tapToLeave("QR_MainMenu.btnTrack");
        } else if (!carChosen) {
            player.tapToLeave("QR_MainMenu.btnCar");
        } else {
            player.tapToLeave("QR_MainMenu.btnStart");
        }
    }

    private static int count(String text) {
        try {
            return text != null ? Integer.parseInt(text.trim()) : -1;
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    /** The carousel's car clip over the middle of the surface (the first when none is). */
    private static String middleCar() {
        int middle = HostMain.surfaceWidth() / 2;
        for (int n = 1; n <= CAR_CLIPS; n++) {
            int[] r = PlayProbe.clipRect(PlayProbe.MOVIE_FRONT_END, CAR_CLIP + n);
            if (r != null && r[0] <= middle && middle < r[2]) {
                return CAR_CLIP + n;
            }
        }
        return CAR_CLIP + 1;
    }

    /** The end menu: the replay first, then the quit. */
    private void raceEnd(Player player) {
        raced = true;
        if (replayStep == ReplayStep.NONE) {
            if (player.tapToLeave("EndMenu.btnReplay")) {
                replayStep = ReplayStep.REQUESTED;
            }
        } else {
            player.tapToLeave("EndMenu.btnQuit");
        }
    }

    /** One step on the replay's bar: pause once it plays, play on, then stop. */
    private void replayBar(Player player) {
        int[] r = PlayProbe.replay();
        if (r == null) {
            return;
        }
        boolean paused = r[PlayProbe.REPLAY_PAUSED] != 0;
        int head = r[PlayProbe.REPLAY_HEAD];
        switch (replayStep) {
            case REQUESTED:
                if (!paused && head > 0 && player.tap("ReplayMenu.btnPause")) {
                    replayStep = ReplayStep.PAUSING;
                }
                break;
            case PAUSING:
                if (paused && player.tap("ReplayMenu.btnPlay")) {
                    replayStep = ReplayStep.RESUMING;
                }
                break;
            case RESUMING:
                if (!paused && player.tap("ReplayMenu.btnStop")) {
                    player.print("replay: stopped at frame " + head + " of " + r[PlayProbe.REPLAY_FRAMES]);
                    replayStep = ReplayStep.STOPPED;
                }
                break;
            default:
                break;
        }
    }
}
