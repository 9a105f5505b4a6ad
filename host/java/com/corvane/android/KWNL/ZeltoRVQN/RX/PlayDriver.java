package com.corvane.android.KWNL.ZeltoRVQN.RX;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * Plays the game's main road as a player would, on the renderer thread of
 * {@link HostMain}: intro, legal notice, title (a tap), then its roads through
 * the menus one after the other, each from the front end's main menu back to
 * it ({@link Road}: "quick" {@link QuickRoad}, "event" EventRoad, "licence"
 * LicenceRoad). The roads tap the menus; the driver drives every race (a tap
 * on the HUD's continue button, then the accelerator held down and the phone
 * tilted to steer towards the road ahead). What it sees comes from
 * {@link PlayProbe}; every input goes through the library's touch and
 * accelerometer entry points from an input thread, as the phone's are.
 *
 * It prints each state and screen it passes through with its frame number,
 * writes a PNG of every screen once it has settled (screen-FRAME-SCREEN.png)
 * and one every N frames (frame-FRAME.png), an index of them (frames.txt) and,
 * at the end, a contact sheet of them. A race that fails to load (the race
 * loader goes back to the menus) stops the road there: the player does not
 * try again.
 *
 * With screens to visit it plays no race: from the front end's main menu it
 * taps the way to each screen ({@link VisitRoutes}), waits for the movie's
 * top screen to name it, writes its PNG (visit-SCREEN.png), leaves it by its
 * leave clip and goes back to the main menu for the next. A screen of the
 * in-race menus ("race:SCREEN") is reached by a quick race paused at once; the
 * race is left from the pause menu afterwards.
 */
final class PlayDriver {
    /** Exit code when the road stopped short (stuck, or out of frames before its end). */
    static final int EXIT_ROAD_STOPPED = 5;
    /** Exit code when the game went to its error state. */
    static final int EXIT_ERROR_STATE = 6;

    /** The roads, in the order a run without --road plays them. */
    static final List<String> ROADS = List.of("quick", "event", "licence");

    /** Where the run ends. */
    enum Until {
        FRONT_END, // back on the front end's main menu after the last road
        RACE_END,  // on the first race's end menu
        FRAMES,    // after the given number of frames, wherever the road is
        VISITS,    // back on the main menu after the last screen visited
        MENU,      // the first front end, before any race
        ONLINE,    // logged in to the online service, on its leaderboards' top ten
    }

    static final class Options {
        Until until = Until.FRONT_END;
        int frames = 20000;  // the most frames the road may take (FRAMES: exactly these)
        int frameMs = 16;
        int every = 60;      // a PNG every this many frames, 0 none
        int patience = 30;   // seconds in one place (outside racing) before the road counts as stuck
        int seconds = 900;   // the most seconds the road may take
        int newContextAt = 0; // racing frame at which the surface and its GL context are made again, 0 never
        List<String> visits = new ArrayList<>(); // VISITS: the screens, in order
        List<String> roads = ROADS;              // the roads played, in order
        String multiplayer;  // "host" or "join": the race is a local-network game; null a quick race
        int players = 2;     // host: the players (itself included) it waits for in the lobby
        String onlineUser;   // ONLINE: the account typed on the login screen's keyboard
        String onlinePassword;
        File out;
    }

    private static final int FRONT_END_FRAMES = 30; // frames shown of the front end after the race
    private static final int TAP_WAIT = 20;         // frames a screen is shown before it is tapped (again)
    // And the time: a button's command lands a few movie frames (30 a second)
    // after its tap, which on a fast machine is many more than TAP_WAIT frames.
    private static final long TAP_WAIT_NS = 150_000_000L;
    // A tap that leaves its screen: the next waits for the screen to change, at most this long.
    private static final long LEAVE_WAIT_NS = 3_000_000_000L;
    private static final long MULTIPLAYER_LINGER_NS = 15_000_000_000L; // a multiplayer phone's stay on its end
    private static final long END_LINGER_NS = 300_000_000_000L; // a multiplayer phone's longest stay on its end
    // A visited screen's drag: where its samples leave the finger, as fractions of
    // the clip's width left of the press (the last just past the one before: at
    // an end of a carousel it moves the screen on), then the release there.
    private static final double[] DRAG_SAMPLES = {0.25, 0.5, 0.75, 0.97, 0.98};
    private static final float GRAVITY = 9.81f;
    // The game's tilt steering at the default sensitivity: 1 degree dead zone,
    // full lock at 28.5 degrees.
    private static final float TILT_DEAD_ZONE = 1f;
    private static final float TILT_FULL_LOCK = 27.5f;
    private static final float STEER_GAIN = 2f; // wheel angle per radian of heading error
    private static final float CORNER_STEER = 0.8f; // steering share above which a fast car lifts
    private static final float CORNER_SPEED = 40f;  // km/h
    private static final float CRUISE_SPEED = 45f;  // km/h the driver keeps to
    private static final float BRAKE_SPEED = 55f;   // km/h above which it brakes
    private static final long START_WAIT_NS = 3_000_000_000L; // the player starts this long after the go
    private static final int ACCEL_POINTER = 1;
    private static final int BRAKE_POINTER = 2;
    private static final long STUCK_NS = 5_000_000_000L;      // no new road section for this long: stuck
    private static final long REVERSE_NS = 2_000_000_000L;    // backing out
    private static final int TAP_POINTER = 0;
    private static final int STATE_KIND_INGAME_MENU = 6;
    private static final int RACE_RACING = 8;  // the scene's race states
    private static final int RACE_COUNTED = 11;
    private static final int RACE_REPLAY = 13;

    // TARMIQ_PLAY_TRACE set: a line every 10 frames of racing with what the driver saw and did.
    private static final boolean TRACE = System.getenv("TARMIQ_PLAY_TRACE") != null;

    private final Options options;
    private final long surface;
    private int racingFrames = 0; // frames drawn in the racing state
    private final ExecutorService input = Executors.newSingleThreadExecutor(r -> new Thread(r, "InputThread"));
    private final List<String> shotFiles = new ArrayList<>();    // the PNGs written, in order
    private final List<String> shotCaptions = new ArrayList<>(); // their captions on the contact sheet
    private final List<Integer> screenShots = new ArrayList<>(); // the indexes of those of a settled screen
    private final List<String> shotIndex = new ArrayList<>(); // lines of frames.txt

    private String place = "";       // the state (and screen) last printed
    private String placeLabel = "";  // its label
    private String stateName;        // its state's class
    private String screen;           // its screen, null outside the menus
    private boolean placeShot = false; // its PNG, once settled, is written
    private boolean raceLoadFailed = false;
    private int placeSince = 0;      // frame it was entered
    private long placeSinceNs = 0;   // and when
    private final long startNs = System.nanoTime();
    private int lastTap = -TAP_WAIT; // frame of the last tap
    private long lastTapNs = 0;      // and when
    private String leaving = null;   // the place a tap is leaving, null when none is
    private long leavingNs = 0;      // when that tap was sent
    private int raceState = -1;
    private int playerLap = -1;
    private boolean raced = false;   // the race state was reached
    private boolean raceEnded = false;
    private final Pedal accel = new Pedal("HUD.AccelBrake.btnAccel", ACCEL_POINTER);
    private final Pedal brake = new Pedal("HUD.AccelBrake.btnBrake", BRAKE_POINTER);
    private long movingAt = 0;     // the player's car last reached a new road section (ns)
    private int lastSection = -1;
    private long reverseUntil = 0; // backing out until then (ns)
    private long racingSince = 0;  // the racing began (ns), 0 before
    private String label = "";
    private float[] lastRace;   // the race as last seen
    private int[] lastRanks;    // the cars' ranks as last seen
    private int visit = 0;           // VISITS: the screen now on the way
    private boolean visited = false; // its PNG is written; on the way back
    private int dragStep = 0;        // VISITS: touches of the visited screen's drag sent so far
    private int[] dragFrom;          // its press (x, y) and the clip's width, surface pixels
    private int routeStep = 0;       // the step of its way to tap next
    private String noRoute;          // a screen the driver knows no way to
    private boolean joinSelected = false; // the join screen's first row was tapped
    private boolean loginNameInput = false;     // ONLINE: the login's name input was tapped
    private boolean loginPasswordInput = false; // and its password input
    private boolean loginPasswordDone = false;  // the password is typed and the keyboard's done key tapped
    private boolean loginSent = false;          // the accept button was tapped
    private boolean leaderboardsTapped = false; // the server type screen's leaderboards button was tapped
    private int leaderboardFilledAt = -1;       // frame the top ten was first seen filled, -1 not yet
    private boolean leaderboardShown = false;   // its rows are printed

    private int[] lastReplay; // the replay as last seen, null outside it
    private int roadIndex = 0; // the road now played (index of options.roads)
    private Road road;         // it, once started
    private String roadStop;   // why the road cannot go on, null while it can
    private final Player player = new Player();

    PlayDriver(Options options, long surface) {
        this.options = options;
        this.surface = surface;
    }

    /** Plays the road; the exit code (0 when it got where it was asked to). */
    int run() {
        int code = -1;
        int frame = 0;
        int done = -1; // frame the end was reached
        long doneNs = 0; // and when
        try {
            while (code < 0) {
                ++frame;
                observe(frame);
                if (label.equals("error state")) {
                    System.out.println("The game went to its error state at frame " + frame
                                       + "; the log names the cause.");
                    code = EXIT_ERROR_STATE;
                    break;
                }
                if (done < 0 && reachedEnd()) {
                    done = frame;
                    doneNs = System.nanoTime();
                }
                boolean lingered = done >= 0 && lingeredOnEnd(doneNs);
                if (done >= 0 && lingered
                    && (options.until != Until.FRONT_END || frame - done >= FRONT_END_FRAMES)) {
                    code = 0;
                    break;
                }
                if (options.until == Until.FRAMES && frame > options.frames) {
                    code = 0;
                    break;
                }
                if (raceLoadFailed) {
                    System.out.println("The road stopped at frame " + frame + ": the race could not be loaded"
                                       + " (the log names the file and the cause).");
                    code = EXIT_ROAD_STOPPED;
                    break;
                }
                String stuck = stuck(frame);
                if (stuck != null) {
                    System.out.println("The road stopped at frame " + frame + " in " + place + ": " + stuck + ".");
                    code = EXIT_ROAD_STOPPED;
                    break;
                }
                act(frame);
                if (options.newContextAt > 0 && label.equals("race") && raceState == RACE_RACING
                    && ++racingFrames == options.newContextAt) {
                    newContext(frame);
                }
                GameRenderer.drawFrame();
                if (!placeShot && screen != null && settled(frame)) {
                    if (shot(frame, String.format(Locale.ROOT, "screen-%06d-%s.png", frame, screen))) {
                        screenShots.add(shotFiles.size() - 1);
                    }
                    placeShot = true;
                }
                if (options.every > 0 && frame % options.every == 0) {
                    shot(frame, String.format(Locale.ROOT, "frame-%06d.png", frame));
                }
                HostMain.sleep(options.frameMs);
            }
        } finally {
            input.shutdownNow();
        }
        printResult();
        writeIndex();
        if (!shotFiles.isEmpty()) {
            File sheet = new File(options.out, "contact-sheet.png");
            if (ContactSheet.write(options.out, shotFiles, shotCaptions, screenShots, sheet)) {
                System.out.println("Contact sheet: " + sheet + " (" + shotFiles.size() + " frames: each screen once"
                                   + " settled" + (options.every > 0 ? ", one every " + options.every : "") + ")");
            } else {
                System.out.println("cannot write " + sheet);
            }
        }
        System.out.println("Played " + (frame - 1) + " frames.");
        return code;
    }

    private boolean reachedEnd() {
        switch (options.until) {
            case RACE_END: return raceEnded;
            case FRONT_END:
                return options.multiplayer != null ? raceEnded && label.startsWith("front end")
                                                   : roadIndex >= options.roads.size() && label.equals("front end");
            case VISITS: return visit >= options.visits.size() && label.equals("front end");
            case MENU: return label.startsWith("front end");
            case ONLINE: return label.equals("front end") && leaderboardShown;
            default: return false;
        }
    }

    // ---- what the player sees ----

    private void observe(int frame) {
        int kind = PlayProbe.stateKind();
        String name = PlayProbe.stateName();
        String screen = null;
        if ("GS_MenuFlash".equals(name)) {
            screen = PlayProbe.screen(PlayProbe.MOVIE_FRONT_END);
        } else if ("GS_InGameMenuFlash".equals(name) || "GS_InGameMusicFlash".equals(name)) {
            screen = PlayProbe.screen(PlayProbe.MOVIE_IN_GAME_MENUS);
        } else if ("GS_RewardFlash".equals(name)) {
            screen = PlayProbe.screen(PlayProbe.MOVIE_REWARDS);
        }
        float[] race = "GS_Run".equals(name) || kind == STATE_KIND_INGAME_MENU ? PlayProbe.race() : null;
        // A replay moves the cars as recorded: the race's result is as it
        // was before it. Under the race state it plays with its bar.
        int[] replaying = race != null ? PlayProbe.replay() : null;
        int[] replay = "GS_Run".equals(name) ? replaying : null;
        if (replay != null) {
            screen = PlayProbe.screen(PlayProbe.MOVIE_IN_GAME_MENUS);
        }
        if (race != null) {
            raced = true;
        }
        if (race != null && replaying == null) {
            lastRace = race;
            int[] ranks = PlayProbe.ranks();
            if (ranks != null) {
                lastRanks = ranks;
            }
        }
        int state = race != null ? (int) race[PlayProbe.RACE_STATE] : raceState;
        boolean over = raced && state >= RACE_COUNTED;
        label = replay != null ? "replay" : labelOf(name, screen, over);
        String now = label + " (" + name + (screen != null ? " " + screen : "") + ", kind " + kind + ")";
        if (!now.equals(place)) {
            // From the race loader straight back to the menus: the race did not load.
            raceLoadFailed = raceLoadFailed || (placeLabel.equals("race loader") && label.equals("main-menu loader"));
            placeLabel = label;
            place = now;
            stateName = name;
            this.screen = screen;
            placeShot = false;
            placeSince = frame;
            placeSinceNs = System.nanoTime();
            leaving = null;
            print(frame, now);
        }
        if (label.equals("race end")) {
            raceEnded = true;
        }
        observeReplay(frame, replay);
        if (race == null) {
            return;
        }
        if (state != raceState) {
            raceState = state;
            String what = raceStateName(state, race);
            if (what != null) {
                print(frame, "  race: " + what);
            }
            if (label.equals("race")) {
                placeSince = frame;
                placeSinceNs = System.nanoTime();
            }
        }
        int lap = (int) race[PlayProbe.PLAYER_LAP];
        if (state == RACE_RACING && lap != playerLap && lap >= 1 && lap <= (int) race[PlayProbe.RACE_LAPS]) {
            print(frame, "  race: lap " + lap + " of " + (int) race[PlayProbe.RACE_LAPS] + ", rank "
                             + (int) race[PlayProbe.PLAYER_RANK]);
        }
        playerLap = lap;
    }

    /** Prints the replay's pause and play as they change. */
    private void observeReplay(int frame, int[] replay) {
        int[] last = lastReplay;
        lastReplay = replay;
        if (replay == null) {
            return;
        }
        boolean paused = replay[PlayProbe.REPLAY_PAUSED] != 0;
        if (last == null || (last[PlayProbe.REPLAY_PAUSED] != 0) != paused) {
            print(frame, "  replay: " + (paused ? "paused at" : "playing from") + " frame "
                             + replay[PlayProbe.REPLAY_HEAD] + " of " + replay[PlayProbe.REPLAY_FRAMES]);
        }
    }

    private void print(int frame, String what) {
        String line = String.format(Locale.ROOT, "frame %6d: %s", frame, what);
        System.out.println(line);
        System.out.flush();
    }

    private static String labelOf(String name, String screen, boolean raceOver) {
        if (name == null) {
            return "no state";
        }
        switch (name) {
            case "GS_TrailerMovie": return "intro";
            case "GS_CVLogo": return "maker logo";
            case "GS_Copyright": return "legal notice";
            case "GS_LoadMainMenu": return "main-menu loader";
            case "GS_Splash": return "title";
            case "GS_MenuFlash": return "front end";
            case "GS_LoadGame": return "race loader";
            case "GS_Run": return "race";
            case "GS_InGameMenuFlash": return raceOver ? "race end" : "in-race menu";
            case "GS_InGameMusicFlash": return "in-race music";
            case "GS_LoadRewardScreen": return "reward loader";
            case "GS_RewardFlash": return "rewards";
            case "GS_ResumeManager": return "resume";
            case "GS_Error": return "error state";
            default: return name;
        }
    }

    private static String raceStateName(int state, float[] race) {
        switch (state) {
            case 0: return "intro";
            case 3: return "countdown";
            case 8: return "racing, " + (int) race[PlayProbe.RACE_CARS] + " cars, "
                           + (int) race[PlayProbe.RACE_LAPS] + " lap(s)";
            case 9: return "the player finished, rank " + (int) race[PlayProbe.PLAYER_RANK] + " of "
                           + (int) race[PlayProbe.RACE_CARS];
            case 11: return "counted";
            case 12: return "end menu";
            case RACE_REPLAY: return "replay";
            default: return null;
        }
    }

    /** Why the road is stuck here, null while it moves on. */
    private String stuck(int frame) {
        if (noRoute != null) {
            return "no way to the screen " + noRoute;
        }
        if (roadStop != null) {
            return roadStop;
        }
        if (options.until != Until.FRAMES && frame > options.frames) {
            return "no end after " + options.frames + " frames";
        }
        if (options.until != Until.FRAMES && System.nanoTime() - startNs > options.seconds * 1_000_000_000L) {
            return "no end after " + options.seconds + " s";
        }
        boolean racing = label.equals("race") && raceState >= 3 && raceState <= 9;
        if (!racing && System.nanoTime() - placeSinceNs > options.patience * 1_000_000_000L) {
            return "nothing changed for " + options.patience + " s"
                   + (label.equals("race") ? " (race state " + raceState + ")" : "");
        }
        return null;
    }

    // ---- what the player does ----

    private void act(int frame) {
        long ns = System.nanoTime();
        boolean left = leaving == null || !leaving.equals(place) || ns - leavingNs >= LEAVE_WAIT_NS;
        // A screen's PNG is written before it is tapped.
        boolean waited = settled(frame) && frame - lastTap >= TAP_WAIT && ns - lastTapNs >= TAP_WAIT_NS && left
                         && (screen == null || placeShot);
        switch (label) {
            case "title":
                if (waited) {
                    tap(frame, HostMain.surfaceWidth() / 2, HostMain.surfaceHeight() / 2);
                    leaving();
                }
                break;
            case "front end":
                if (options.until == Until.VISITS) {
                    visitScreens(frame, waited);
                } else if (options.until == Until.ONLINE) {
                    if (waited) {
                        logIn(frame);
                    }
                } else if (options.multiplayer != null) {
                    if (waited && !raceEnded) {
                        playMultiplayerMenus(frame);
                    }
                } else {
                    playRoad(frame, waited);
                }
                break;
            case "race":
                if (options.until == Until.VISITS) {
                    pauseRace(frame, waited);
                } else {
                    drive(frame, waited);
                }
                break;
            case "in-race menu":
                if (options.until == Until.VISITS) {
                    visitRaceMenus(frame, waited);
                } else {
                    playRoad(frame, waited);
                }
                break;
            case "race end":
            case "replay":
            case "rewards":
                letGo();
                playRoad(frame, waited);
                break;
            default:
                letGo();
                break;
        }
    }

    /**
     * One step of a local-network game from the menus: the host taps its way
     * to the host screen, sets one lap, creates the game and, once the lobby
     * lists all its players, starts it; a joiner taps its way to the join
     * screen, joins the first game listed and declares itself ready.
     */
    private void playMultiplayerMenus(int frame) {
        String top = PlayProbe.screen(PlayProbe.MOVIE_FRONT_END);
        if (top == null) {
            return;
        }
        boolean host = options.multiplayer.equals("host");
        switch (top) {
            case "HostMenu":
                if (!"1".equals(PlayProbe.text(PlayProbe.MOVIE_FRONT_END, "HostMenu.txtLapsNbr"))) {
                    tapClip(frame, PlayProbe.MOVIE_FRONT_END, "HostMenu.File1.LapsNumber.btnLeftArrow");
                } else {
                    tapToLeave(frame, PlayProbe.MOVIE_FRONT_END, "HostMenu.btnCreate");
                }
                return;
            case "JoinMenu": {
                String row = PlayProbe.text(PlayProbe.MOVIE_FRONT_END, "JoinMenu.ServerList.txtHostName1");
                if (row == null || row.isEmpty()) {
                    return; // still searching
                }
                if (!joinSelected) {
                    joinSelected = tapClip(frame, PlayProbe.MOVIE_FRONT_END, "JoinMenu.ServerList.btnServer1");
                } else {
                    tapToLeave(frame, PlayProbe.MOVIE_FRONT_END, "JoinMenu.btnJoin");
                }
                return;
            }
            case "LobbyMenu":
                if (host) {
                    if (lobbyPlayers() >= options.players) {
                        tapToLeave(frame, PlayProbe.MOVIE_FRONT_END, "LobbyMenu.btnStart");
                    }
                } else if (PlayProbe.clipRect(PlayProbe.MOVIE_FRONT_END, "LobbyMenu.ClientMessage") == null) {
                    // Not ready yet (the first press may come before the lobby has the car).
                    tapClip(frame, PlayProbe.MOVIE_FRONT_END, "LobbyMenu.btnStart");
                }
                return;
            default:
                tapStep(frame, PlayProbe.MOVIE_FRONT_END, top,
                        host ? VisitRoutes.HOST_GAME : VisitRoutes.JOIN_GAME, "MainMenu");
                return;
        }
    }

    private static final String LOGIN = "VornelLoginMenu.";
    private static final String KEYBOARD_LETTERS = "qwertyuiopasdfghjklzxcvbnm"; // btnKey1..26, lower case
    private static final int KEY_BACKSPACE = 28;
    private static final int KEY_DONE = 31;

    /**
     * One step of the online login from the menus: the way to the login
     * screen, then on it the name input and the name typed key by key on the
     * game's keyboard, the password input and the password typed (the
     * screen's mask counts its characters), the keyboard's done key and the
     * accept button; once logged in, the server type screen's leaderboards
     * button. The password is never printed.
     */
    private void logIn(int frame) {
        String top = PlayProbe.screen(PlayProbe.MOVIE_FRONT_END);
        if (top == null) {
            return;
        }
        if (top.equals("ServerTypeMenu")) {
            if (!leaderboardsTapped) {
                leaderboardsTapped = tapToLeave(frame, PlayProbe.MOVIE_FRONT_END, "ServerTypeMenu.btnLeaderboard");
            }
            return;
        }
        if (top.equals("LeaderboardsMenu")) {
            showLeaderboard(frame);
            return;
        }
        if (!top.equals("VornelLoginMenu")) {
            tapStep(frame, PlayProbe.MOVIE_FRONT_END, top, VisitRoutes.ONLINE_LOGIN, "MainMenu");
            return;
        }
        String user = options.onlineUser;
        String name = PlayProbe.text(PlayProbe.MOVIE_FRONT_END, LOGIN + "AllBox.Profile_name.field");
        name = name != null ? name : "";
        if (!loginNameInput) {
            loginNameInput = tapClip(frame, PlayProbe.MOVIE_FRONT_END, LOGIN + "AllBox.Profile_name.btnInput");
        } else if (!name.equals(user) && !loginPasswordInput) {
            typeKey(frame, user.startsWith(name) ? letterKey(user.charAt(name.length())) : KEY_BACKSPACE);
        } else if (!loginPasswordInput) {
            loginPasswordInput = tapClip(frame, PlayProbe.MOVIE_FRONT_END, LOGIN + "AllBox.Password.btnInput");
        } else if (!loginPasswordDone) {
            String mask = PlayProbe.text(PlayProbe.MOVIE_FRONT_END, LOGIN + "AllBox.Password.FPSText");
            int typed = mask != null ? mask.length() : 0;
            if (typed < options.onlinePassword.length()) {
                typeKey(frame, letterKey(options.onlinePassword.charAt(typed)));
            } else {
                loginPasswordDone = typeKey(frame, KEY_DONE);
            }
        } else if (!loginSent) {
            loginSent = tapToLeave(frame, PlayProbe.MOVIE_FRONT_END, LOGIN + "btnAccept");
            if (loginSent) {
                print(frame, "  login sent for " + user);
            }
        }
    }

    private static final String TOP_TEN = "LeaderboardsMenu.TimeBox.InfoBox.";
    private static final int TOP_TEN_ROWS = 10;
    private static final int FILLED_FRAMES = 5; // frames drawn with the rows before they are printed

    /** Once the service's top ten fills the time rows (and is drawn), prints each row with its name cell's place. */
    private void showLeaderboard(int frame) {
        String first = PlayProbe.text(PlayProbe.MOVIE_FRONT_END, TOP_TEN + "txtPlayer1");
        if (leaderboardShown || first == null || first.isEmpty()) {
            return;
        }
        if (leaderboardFilledAt < 0) {
            leaderboardFilledAt = frame;
        }
        if (frame - leaderboardFilledAt < FILLED_FRAMES) {
            return;
        }
        for (int row = 1; row <= TOP_TEN_ROWS; row++) {
            String name = PlayProbe.text(PlayProbe.MOVIE_FRONT_END, TOP_TEN + "txtPlayer" + row);
            String time = PlayProbe.text(PlayProbe.MOVIE_FRONT_END, TOP_TEN + "txtTimeNbr" + row);
            int[] r = PlayProbe.clipRect(PlayProbe.MOVIE_FRONT_END, TOP_TEN + "txtPlayer" + row);
            String at = r == null ? "hidden" : r[0] + "," + r[1] + "," + r[2] + "," + r[3];
            print(frame, "  leaderboard row " + row + ": " + name + " " + time + " at " + at);
        }
        leaderboardShown = true;
    }

    private static int letterKey(char c) {
        return KEYBOARD_LETTERS.indexOf(c) + 1;
    }

    private boolean typeKey(int frame, int key) {
        return tapClip(frame, PlayProbe.MOVIE_FRONT_END, LOGIN + "keyboard.btnKey" + key);
    }

    /**
     * Whether a phone of a multiplayer game has stayed long enough on its
     * end: every phone stays at least MULTIPLAYER_LINGER_NS and until every
     * car of the race has finished (its result is the whole race's); the
     * others ask the host for the results after their own finish, so the host
     * also stays until it is alone. At most END_LINGER_NS in all.
     */
    private boolean lingeredOnEnd(long doneNs) {
        if (options.multiplayer == null) {
            return true;
        }
        long stayed = System.nanoTime() - doneNs;
        if (stayed >= END_LINGER_NS) {
            return true;
        }
        boolean allFinished = lastRanks != null;
        for (int r : lastRanks != null ? lastRanks : new int[0]) {
            allFinished &= (r & 1) != 0;
        }
        boolean alone = !options.multiplayer.equals("host") || PlayProbe.players() <= 1;
        return stayed >= MULTIPLAYER_LINGER_NS && allFinished && alone;
    }

    /** The names the lobby lists. */
    private static int lobbyPlayers() {
        int n = 0;
        for (int row = 1; row <= 6; row++) {
            String name = PlayProbe.text(PlayProbe.MOVIE_FRONT_END, "LobbyMenu.PlayersList.txtName" + row);
            if (name != null && !name.isEmpty()) {
                n++;
            }
        }
        return n;
    }

    /** One step on the way to the screen to visit, or back from it. */
    private void visitScreens(int frame, boolean waited) {
        if (visit >= options.visits.size()) {
            return;
        }
        String target = options.visits.get(visit);
        String top = PlayProbe.screen(PlayProbe.MOVIE_FRONT_END);
        if (!VisitRoutes.inRace(target) && target.equals(top)) {
            String drag = VisitRoutes.drag(target);
            if (!visited && drag != null && dragStep <= DRAG_SAMPLES.length + 1 && settled(frame)) {
                dragClip(frame, drag);
                return;
            }
            if (!visited && waited) {
                writeVisit(frame, target);
                if (target.equals("MainMenu")) { // nothing to leave: on to the next
                    nextVisit();
                }
            } else if (visited && waited) {
                tapToLeave(frame, PlayProbe.MOVIE_FRONT_END, VisitRoutes.leave(target));
            }
            return;
        }
        if (visited) {
            // Left it: back to the main menu for the next one.
            if ("MainMenu".equals(top)) {
                nextVisit();
            } else if (waited && top != null) {
                tapToLeave(frame, PlayProbe.MOVIE_FRONT_END, top + ".btnBack");
            }
            return;
        }
        List<String> route = VisitRoutes.route(target);
        if (route == null) {
            noRoute = target;
            return;
        }
        if (!waited || top == null) {
            return;
        }
        if (VisitRoutes.inRace(target)) {
            // The in-race menus open over a race, which starts from the main menu.
            if (tapRouteStep(frame, VisitRoutes.QUICK_RACE, top)) {
                leaving();
            } else if (!"MainMenu".equals(top)) {
                tapToLeave(frame, PlayProbe.MOVIE_FRONT_END, top + ".btnBack");
            }
            return;
        }
        tapStep(frame, PlayProbe.MOVIE_FRONT_END, top, route, "MainMenu");
    }

    /** On the way to an in-race screen: the race is paused as soon as its HUD takes taps. */
    private void pauseRace(int frame, boolean waited) {
        letGo();
        float[] race = PlayProbe.race();
        if (!waited || race == null) {
            return;
        }
        if ((int) race[PlayProbe.RACE_STATE] <= 2) {
            if (!tapClip(frame, PlayProbe.MOVIE_HUD, "HUD.btnTouchContinue")) {
                tap(frame, HostMain.surfaceWidth() / 2, HostMain.surfaceHeight() / 2);
            }
        } else {
            tapToLeave(frame, PlayProbe.MOVIE_HUD, "HUD.Home.btnHome");
        }
    }

    /** In the in-race menus: the way from the pause menu to the screen, and back out of the race. */
    private void visitRaceMenus(int frame, boolean waited) {
        if (visit >= options.visits.size()) {
            return;
        }
        String target = options.visits.get(visit);
        String top = PlayProbe.screen(PlayProbe.MOVIE_IN_GAME_MENUS);
        if (!VisitRoutes.inRace(target) || top == null) {
            return;
        }
        if (!visited && VisitRoutes.screen(target).equals(top)) {
            if (settled(frame)) {
                writeVisit(frame, target);
            }
            return;
        }
        if (!waited) {
            return;
        }
        if (visited) {
            tapToLeave(frame, PlayProbe.MOVIE_IN_GAME_MENUS, "PauseMenu".equals(top) ? VisitRoutes.LEAVE_RACE
                                                                                     : top + ".btnBack");
            return;
        }
        List<String> route = VisitRoutes.route(target);
        if (route == null) {
            noRoute = target;
            return;
        }
        tapStep(frame, PlayProbe.MOVIE_IN_GAME_MENUS, top, route, "PauseMenu");
    }

    /** Taps the next step of the way when the top screen is its screen; off the way, back towards home. */
    private void tapStep(int frame, int movie, String top, List<String> route, String home) {
        if (routeStep < route.size() && route.get(routeStep).startsWith(top + ".")) {
            // The last step on this screen leaves it; the steps before stay on it.
            boolean last = routeStep + 1 == route.size() || !route.get(routeStep + 1).startsWith(top + ".");
            if (tapClip(frame, movie, route.get(routeStep)) && last) {
                leaving();
            }
            routeStep++;
            return;
        }
        routeStep = 0;
        if (!home.equals(top)) {
            tapToLeave(frame, movie, top + ".btnBack");
        }
    }

    private void writeVisit(int frame, String target) {
        File png = new File(options.out, VisitRoutes.pngName(target));
        if (HostEgl.writePng(surface, png.getPath())) {
            print(frame, "  visited " + target + ": " + png.getName());
        } else {
            System.out.println("cannot write " + png);
        }
        visited = true;
    }

    private void nextVisit() {
        visit++;
        visited = false;
        routeStep = 0;
        dragStep = 0;
    }


    /** Taps the furthest step of the route on the top screen; false when the route does not pass it. */
    private boolean tapRouteStep(int frame, List<String> route, String top) {
        if (top == null) {
            return false;
        }
        for (int i = route.size() - 1; i >= 0; i--) {
            String step = route.get(i);
            if (step.startsWith(top + ".")) {
                tapClip(frame, PlayProbe.MOVIE_FRONT_END, step);
                return true;
            }
        }
        return false;
    }

    /**
     * One frame of the road now played on a menu; when it is done, the next
     * road starts on the next frame (on the main menu it ended on).
     */
    private void playRoad(int frame, boolean waited) {
        if (roadIndex >= options.roads.size() || roadStop != null) {
            return;
        }
        if (road == null) {
            String name = options.roads.get(roadIndex);
            road = makeRoad(name);
            if (road == null) {
                roadStop = "road not built: " + name;
                return;
            }
            print(frame, "road " + name);
        }
        player.frame = frame;
        player.waited = waited;
        road.onMenu(player);
        if (road.done()) {
            print(frame, "road " + road.name() + ": done");
            printResult();
            lastRace = null;
            lastRanks = null;
            road = null;
            roadIndex++;
        }
    }

    /** The road of that name: the class NameRoad of this package, null when there is none. */
    private static Road makeRoad(String name) {
        String type = PlayDriver.class.getPackageName() + "." + Character.toUpperCase(name.charAt(0))
                      + name.substring(1) + "Road";
        try {
            return (Road) Class.forName(type).getDeclaredConstructor().newInstance();
        } catch (ReflectiveOperationException | ClassCastException e) {
            return null;
        }
    }

    /** What a road sees and does on a frame of a menu. */
    private final class Player implements Road.Player {
        int frame;
        boolean waited;

        @Override public int frame() { return frame; }
        @Override public String label() { return label; }
        @Override public String screen() { return screen; }
        @Override public boolean waited() { return waited; }
        @Override public boolean tap(String path) { return tapClip(frame, movie(), path); }
        @Override public boolean tapToLeave(String path) { return PlayDriver.this.tapToLeave(frame, movie(), path); }
        @Override public void print(String what) { PlayDriver.this.print(frame, "  " + what); }
        @Override public float[] lastRace() { return lastRace; }
        @Override public int[] lastRanks() { return lastRanks; }
        @Override public void stop(String why) { roadStop = why; }

        @Override
        public int movie() {
            switch (label) {
                case "front end": return PlayProbe.MOVIE_FRONT_END;
                case "rewards": return PlayProbe.MOVIE_REWARDS;
                default: return PlayProbe.MOVIE_IN_GAME_MENUS;
            }
        }

        @Override
        public void tapStep(List<String> route, String home) {
            if (screen != null) {
                PlayDriver.this.tapStep(frame, movie(), screen, route, home);
            }
        }

        @Override
        public int[] printCarRect(String path) {
            int[] r = PlayProbe.clipRect(movie(), path);
            print(r != null
                  ? String.format(Locale.ROOT, "car rectangle %s: %d %d %d %d", screen, r[0], r[1], r[2], r[3])
                  : "car rectangle " + screen + ": " + path + " is not shown");
            return r;
        }
    }

    private void drive(int frame, boolean waited) {
        float[] race = PlayProbe.race();
        if (race == null) {
            return;
        }
        int state = (int) race[PlayProbe.RACE_STATE];
        boolean finished = race[PlayProbe.PLAYER_FINISHED] != 0f;
        if (state <= 2) {
            if (waited && !tapClip(frame, PlayProbe.MOVIE_HUD, "HUD.btnTouchContinue")) {
                tap(frame, HostMain.surfaceWidth() / 2, HostMain.surfaceHeight() / 2);
            }
            return;
        }
        if (finished || state > 9) {
            letGo();
            return;
        }
        // The wheel turned towards the road ahead, in proportion to the angle
        // between the car's heading and it, as a share of the full lock.
        float forward = race[PlayProbe.TARGET_FORWARD];
        float side = race[PlayProbe.TARGET_SIDE];
        float lock = race[PlayProbe.STEERING_LOCK];
        float share = 0f;
        if (Math.hypot(forward, side) > 1f && lock > 0f) {
            float angle = (float) Math.atan2(side, forward);
            share = Math.max(-1f, Math.min(1f, STEER_GAIN * angle / lock));
        }
        // The start: the pack ahead gets away first, so that the player's car
        // does not drive into it.
        long now = System.nanoTime();
        if (state < RACE_RACING) {
            racingSince = 0;
        } else if (racingSince == 0) {
            racingSince = now;
        }
        if (state < RACE_RACING || now - racingSince < START_WAIT_NS) {
            accel.release();
            tilt(0f);
            movingAt = now;
            return;
        }
        // Stuck against a car or a barrier (no new road section for 5 s): back
        // out for 2 s, the wheel the other way, then on again.
        if (now < reverseUntil) {
            accel.release();
            brake.hold();
            tilt(-share);
            return;
        }
        int section = (int) race[PlayProbe.PLAYER_SECTION];
        if (state < RACE_RACING || section != lastSection) {
            movingAt = now; // the countdown holds every car; a new section is progress
            lastSection = section;
        } else if (now - movingAt > STUCK_NS) {
            reverseUntil = now + REVERSE_NS;
            movingAt = reverseUntil;
        }
        tilt(share);
        // Off the accelerator above the cruising speed, and when a fast car
        // must turn hard; on the brake well above it.
        float speed = race[PlayProbe.PLAYER_SPEED];
        boolean lift = speed > CRUISE_SPEED || (Math.abs(share) > CORNER_STEER && speed > CORNER_SPEED);
        if (lift) {
            accel.release();
        } else {
            accel.hold();
        }
        if (speed > BRAKE_SPEED) {
            brake.hold();
        } else {
            brake.release();
        }
        if (TRACE && frame % 10 == 0) {
            System.out.println(String.format(Locale.ROOT, "trace %d section %d speed %.1f ahead %.0f %.0f steer %.2f",
                                             frame, section, speed, forward, side, share));
        }
    }

    /** The phone tilted so that the game's tilt steering turns the wheel by share of its lock. */
    private void tilt(float share) {
        float degrees = Math.abs(share) < 0.01f ? 0f
                        : Math.signum(share) * (TILT_DEAD_ZONE + TILT_FULL_LOCK * Math.abs(share));
        double rad = Math.toRadians(degrees);
        // Held in landscape, the phone's y axis points to the left of the screen.
        float y = (float) (-GRAVITY * Math.sin(rad));
        float z = (float) (GRAVITY * Math.cos(rad));
        send(() -> Tarmiq.nativeAccelerometer(0f, y, z));
    }

    /** A pedal of the HUD held down by a finger of its own. */
    private final class Pedal {
        private final String clip;
        private final int pointer;
        private int[] point; // where the finger is, null while up

        Pedal(String clip, int pointer) {
            this.clip = clip;
            this.pointer = pointer;
        }

        void hold() {
            if (point != null) {
                return;
            }
            int[] r = PlayProbe.clipRect(PlayProbe.MOVIE_HUD, clip);
            if (r == null) {
                return;
            }
            int[] p = {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
            send(() -> GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_PRESS, p[0], p[1], pointer));
            point = p;
        }

        void release() {
            if (point == null) {
                return;
            }
            int[] p = point;
            send(() -> GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_RELEASE, p[0], p[1], pointer));
            point = null;
        }
    }

    /** Hands off the pedals. */
    private void letGo() {
        accel.release();
        brake.release();
    }

    /**
     * One frame of the visited screen's drag: a press near the clip's right
     * edge, then samples leftwards (fractions of the clip's width, one a
     * frame), then the release where the last sample left the finger.
     */
    private void dragClip(int frame, String path) {
        lastTap = frame;
        if (dragStep == 0) {
            int[] r = PlayProbe.clipRect(PlayProbe.MOVIE_FRONT_END, path);
            if (r == null) {
                dragStep = DRAG_SAMPLES.length + 2; // nothing to drag: the picture as it is
                return;
            }
            dragFrom = new int[] {r[2] - 2, (r[1] + r[3]) / 2, r[2] - r[0]};
        }
        int[] from = dragFrom;
        int step = dragStep++;
        if (step == 0) {
            send(() -> GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_PRESS, from[0], from[1], TAP_POINTER));
            return;
        }
        int x = from[0] - (int) (from[2] * DRAG_SAMPLES[Math.min(step, DRAG_SAMPLES.length) - 1]);
        int action = step <= DRAG_SAMPLES.length ? GameGLSurfaceView.ACTION_MOVE : GameGLSurfaceView.ACTION_RELEASE;
        send(() -> GameGLSurfaceView.nativeOnTouch(action, x, from[1], TAP_POINTER));
    }

    /** Whether the place has been shown long enough, in frames and in time, to be looked at or tapped. */
    private boolean settled(int frame) {
        return frame - placeSince >= TAP_WAIT && System.nanoTime() - placeSinceNs >= TAP_WAIT_NS;
    }

    /** The tap just sent leaves the place: the next waits until the place changes (or LEAVE_WAIT_NS). */
    private void leaving() {
        leaving = place;
        leavingNs = System.nanoTime();
    }

    /** Taps a clip that leaves its screen; false when the clip is not there. */
    private boolean tapToLeave(int frame, int movie, String path) {
        if (!tapClip(frame, movie, path)) {
            return false;
        }
        leaving();
        return true;
    }

    private boolean tapClip(int frame, int movie, String path) {
        int[] r = PlayProbe.clipRect(movie, path);
        if (r == null) {
            return false;
        }
        tap(frame, (r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
        return true;
    }

    private void tap(int frame, int x, int y) {
        lastTap = frame;
        lastTapNs = System.nanoTime();
        send(() -> {
            GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_PRESS, x, y, TAP_POINTER);
            GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_RELEASE, x, y, TAP_POINTER);
        });
    }

    /** Runs an input call on the input thread and waits for it, so that it lands before the next frame. */
    private void send(Runnable call) {
        try {
            input.submit(call).get();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } catch (ExecutionException e) {
            throw new IllegalStateException("input call failed", e.getCause());
        }
    }

    /**
     * The phone's surface destroyed and created again between two frames:
     * a new GL context, then the renderer's start calls on it.
     */
    private void newContext(int frame) {
        if (!HostEgl.recreate(surface)) {
            System.out.println("cannot make a new GL context");
            return;
        }
        GameRenderer.nativeInit(1);
        GameGLSurfaceView.nativeOnSize(HostMain.surfaceHeight(), HostMain.surfaceWidth());
        GameRenderer.nativeResize(HostMain.surfaceWidth(), HostMain.surfaceHeight());
        print(frame, "  a new GL context");
    }

    // ---- what the run leaves ----

    /** Writes the frame's PNG and lists it; false when it cannot be written. */
    private boolean shot(int frame, String name) {
        File png = new File(options.out, name);
        if (HostEgl.writePng(surface, png.getPath())) {
            shotFiles.add(name);
            shotCaptions.add("frame " + frame + "  " + label + (screen != null ? " " + screen : ""));
            shotIndex.add(png.getName() + " " + frame + " " + label.replace(' ', '-') + " "
                          + (label.equals("race") ? raceState : -1) + " "
                          + String.format(Locale.ROOT, "%08x", PlayProbe.clearColour()) + " "
                          + (stateName != null ? stateName : "-") + " " + (screen != null ? screen : "-"));
            return true;
        }
        System.out.println("cannot write " + png);
        return false;
    }

    /**
     * out/frames.txt: per PNG written, its file, frame, place (spaces as
     * dashes), race state (-1 outside the race), the frame's clear colour
     * (RRGGBBAA in hex), the state's class and the screen ("-" for none).
     */
    private void writeIndex() {
        File index = new File(options.out, "frames.txt");
        try {
            Files.write(index.toPath(), shotIndex, StandardCharsets.UTF_8);
        } catch (IOException e) {
            System.out.println("cannot write " + index);
        }
    }

    /** "Race result: the player N of M; cars by rank: r r r, finished: f f f" as last seen in the race. */
    private void printResult() {
        if (lastRace == null || lastRanks == null) {
            return;
        }
        StringBuilder ranks = new StringBuilder();
        StringBuilder finished = new StringBuilder();
        for (int r : lastRanks) {
            ranks.append(' ').append(r / 2);
            finished.append(' ').append((r & 1) != 0 ? "yes" : "no");
        }
        System.out.println("Race result: the player " + (int) lastRace[PlayProbe.PLAYER_RANK] + " of "
                           + (int) lastRace[PlayProbe.RACE_CARS] + "; ranks by car:" + ranks + "; finished:"
                           + finished);
    }
}
