package com.corvane.android.KWNL.ZeltoRVQN.RX;

import java.io.File;
import java.util.ArrayList;
import java.util.List;

/**
 * Runs the game library the way the phone's host does, without a screen:
 *
 * <pre>
 * HostMain [--frames N] [--frame-ms MS] [--tap F] [--shot F]... --out DIR
 * HostMain --play [--until race-end|front-end|menu | --visit SCREEN[,SCREEN...] | --online]
 *               [--road quick|event|licence] [--frames N] [--frame-ms MS] [--every N] [--patience S]
 *               [--new-context F] --out DIR
 * (either form: [--size WxH], the surface, default 800x480)
 * </pre>
 *
 * On its renderer thread it hands over the JNI environment, registers the
 * media-player, activity and resource-loader classes, makes an 800 x 480
 * headless GL surface, starts the game, reports the surface size, renders N
 * frames (default 120, one every MS milliseconds, default 16), writes the last
 * one to DIR/frame.png and quits through GameRenderer.nativeDone, which ends
 * the process with exit code 0. --tap F presses and releases the centre of the
 * surface (from the input thread, as the phone does) just before frame F;
 * --shot F also writes frame F (1-based) to DIR/frame-F.png. When the game's
 * start fails (nativeInit answers 0) it says so, renders nothing and exits
 * with code 4; without a GL context, or when a frame cannot be written, with
 * code 1. The library logs "I/tag: text" lines on standard error; the run
 * script keeps them as the log.
 *
 * With --play the host's play driver ({@link PlayDriver}) plays the main road
 * instead: its three roads (a quick race, a career event, a licence test; one
 * with --road quick|event|licence) to the front end's main menu after the
 * last (default), to the first race's end menu
 * (--until race-end), to the first front end without a race (--until menu)
 * or for exactly N frames (--frames N alone; with --until N
 * is the most frames the road may take, default 20000). It writes a PNG of
 * every screen once settled and one every N frames (--every, default 60; 0
 * none) and a contact sheet of them, prints the states and screens it passes
 * through with their frame numbers, and exits with 0 at
 * the end of the road, 5 when the road stopped short (nothing changed for
 * --patience seconds, default 30, outside racing, no end within the
 * frames or within 900 s, or a road not built: "road not built: NAME") and 6
 * when the game went to its error state. With --visit it plays no race but
 * visits the front-end screens named, in order (each one's PNG is
 * DIR/visit-SCREEN.png), and ends on the main menu. --new-context F makes
 * the surface and its GL context again at the F-th frame of racing (then
 * nativeInit(1), nativeOnSize and nativeResize, as the phone's renderer does).
 * With --online it taps its way to the online login, types the account of
 * TARMIQ_PLAY_ACCOUNT ("name:password", lower-case letters, default
 * {@link #DEFAULT_ACCOUNT}) on the game's keyboard, logs in, opens the
 * leaderboards from the server type screen and ends once their top ten is
 * shown (it prints the rows); the online service is the one the game's
 * configuration setting (TARMIQ_ONLINE_CONFIG_URL) names.
 *
 * The libraries are libtarmiq.so, libtarmiqhost.so and, for --play,
 * libtarmiqplay.so from java.library.path, or the files named by the system
 * properties tarmiq.lib, tarmiq.hostlib and tarmiq.playlib.
 */
public final class HostMain {
    private HostMain() {}

    public static final int SURFACE_WIDTH = 800;
    public static final int SURFACE_HEIGHT = 480;
    private static final int EXIT_USAGE = 2;
    private static final int EXIT_FAILURE = 1;
    public static final int EXIT_START_FAILED = 4;

    /** The online account the driver logs in with when TARMIQ_PLAY_ACCOUNT is not set. */
    public static final String DEFAULT_ACCOUNT = "racer:vroomvroom";
    private static final int KEYBOARD_MAX_CHARS = 14;

    private static volatile int startResult = 0;
    private static int surfaceWidth = SURFACE_WIDTH;
    private static int surfaceHeight = SURFACE_HEIGHT;

    /** The surface's size in pixels (--size, default 800 x 480). */
    public static int surfaceWidth() {
        return surfaceWidth;
    }

    public static int surfaceHeight() {
        return surfaceHeight;
    }

    /** nativeInit's answer of the last start: 1 when the game started, 0 when it failed or did not run. */
    public static int startResult() {
        return startResult;
    }

    public static void main(String[] args) throws InterruptedException {
        int frames = 120;
        int frameMs = 16;
        String out = null;
        List<Integer> taps = new ArrayList<>();
        List<Integer> shots = new ArrayList<>();
        PlayDriver.Options play = null;
        boolean framesGiven = false;
        boolean untilGiven = false;
        boolean usable = true;
        try {
            for (int i = 0; i < args.length && usable; i++) {
                switch (args[i]) {
                    case "--frames": frames = Integer.parseInt(args[++i]); framesGiven = true; break;
                    case "--play": play = play != null ? play : new PlayDriver.Options(); break;
                    case "--until":
                        play = play != null ? play : new PlayDriver.Options();
                        untilGiven = true;
                        switch (args[++i]) {
                            case "race-end": play.until = PlayDriver.Until.RACE_END; break;
                            case "front-end": play.until = PlayDriver.Until.FRONT_END; break;
                            case "menu": play.until = PlayDriver.Until.MENU; break;
                            default: usable = false; break;
                        }
                        break;
                    case "--visit":
                        play = play != null ? play : new PlayDriver.Options();
                        untilGiven = true;
                        play.until = PlayDriver.Until.VISITS;
                        for (String screen : args[++i].split(",")) {
                            if (!screen.isEmpty()) {
                                play.visits.add(screen);
                            }
                        }
                        usable = !play.visits.isEmpty();
                        break;
                    case "--road":
                        play = play != null ? play : new PlayDriver.Options();
                        play.roads = List.of(args[++i]);
                        usable = PlayDriver.ROADS.contains(play.roads.get(0));
                        break;
                    case "--every":
                        play = play != null ? play : new PlayDriver.Options();
                        play.every = Integer.parseInt(args[++i]);
                        break;
                    case "--new-context":
                        play = play != null ? play : new PlayDriver.Options();
                        play.newContextAt = Integer.parseInt(args[++i]);
                        break;
                    case "--patience":
                        play = play != null ? play : new PlayDriver.Options();
                        play.patience = Integer.parseInt(args[++i]);
                        break;
                    case "--multiplayer":
                        play = play != null ? play : new PlayDriver.Options();
                        play.multiplayer = args[++i];
                        if (play.multiplayer.equals("host")) {
                            play.players = Integer.parseInt(args[++i]);
                            usable = play.players >= 2 && play.players <= 6;
                        } else {
                            usable = play.multiplayer.equals("join");
                        }
                        break;
                    case "--online": {
                        play = play != null ? play : new PlayDriver.Options();
                        untilGiven = true;
                        play.until = PlayDriver.Until.ONLINE;
                        // The account: TARMIQ_PLAY_ACCOUNT "name:password" (lower-case letters, at
                        // most 14 each), so that the password is on no command line.
                        String account = System.getenv("TARMIQ_PLAY_ACCOUNT");
                        String[] np = (account != null ? account : DEFAULT_ACCOUNT).split(":", 2);
                        play.onlineUser = np[0];
                        play.onlinePassword = np.length == 2 ? np[1] : "";
                        usable = isKeyboardWord(play.onlineUser) && isKeyboardWord(play.onlinePassword);
                        break;
                    }
                    case "--frame-ms": frameMs = Integer.parseInt(args[++i]); break;
                    case "--size": {
                        String[] wh = args[++i].split("x");
                        surfaceWidth = Integer.parseInt(wh[0]);
                        surfaceHeight = Integer.parseInt(wh[wh.length - 1]);
                        usable = wh.length == 2 && surfaceWidth >= surfaceHeight && surfaceHeight > 0;
                        break;
                    }
                    case "--out": out = args[++i]; break;
                    case "--tap": taps.add(Integer.parseInt(args[++i])); break;
                    case "--shot": shots.add(Integer.parseInt(args[++i])); break;
                    default: usable = false; break;
                }
            }
        } catch (ArrayIndexOutOfBoundsException | NumberFormatException e) {
            usable = false;
        }
        if (play != null && (play.every < 0 || play.patience < 1 || play.newContextAt < 0)) {
            usable = false;
        }
        if (!usable || out == null || frames < 1 || frameMs < 0) {
            System.out.println("usage: HostMain [--frames N] [--frame-ms MS] [--tap F] [--shot F]... --out DIR");
            System.out.println("       HostMain --play [--until race-end|front-end|menu | --visit SCREEN[,SCREEN...]]"
                               + " [--road quick|event|licence] [--multiplayer host N|join | --online]"
                               + " [--frames N] [--frame-ms MS] [--every N] [--patience S] [--new-context F]"
                               + " --out DIR");
            System.out.println("       (either form: [--size WxH], landscape)");
            System.exit(EXIT_USAGE);
        }
        File outDir = new File(out);
        if (!outDir.isDirectory() && !outDir.mkdirs()) {
            System.out.println("cannot create " + outDir);
            System.exit(EXIT_FAILURE);
        }
        loadLibraries();
        if (play != null) {
            load("tarmiq.playlib", "tarmiqplay");
            if (framesGiven) {
                play.frames = frames;
                if (!untilGiven) {
                    play.until = PlayDriver.Until.FRAMES;
                }
            }
            play.frameMs = frameMs;
            play.out = outDir;
            System.exit(playRoad(play));
        }
        System.exit(play(frames, frameMs, taps, shots, outDir));
    }

    /** Whether the word can be typed on the game's keyboard in its lower-case mode. */
    private static boolean isKeyboardWord(String word) {
        return !word.isEmpty() && word.length() <= KEYBOARD_MAX_CHARS && word.chars().allMatch(c -> c >= 'a' && c <= 'z');
    }

    /** The play driver on a renderer thread; returns the exit code when the quit did not end the process. */
    private static int playRoad(PlayDriver.Options options) throws InterruptedException {
        return onRendererThread(surface -> {
            int code = new PlayDriver(options, surface).run();
            File png = new File(options.out, "frame.png");
            if (!HostEgl.writePng(surface, png.getPath())) {
                System.out.println("cannot write " + png);
                code = EXIT_FAILURE;
            }
            System.out.println("Last frame: " + png);
            System.out.flush();
            if (code == 0) {
                GameRenderer.nativeDone();
            }
            return code;
        });
    }

    /** What runs on the renderer thread once the game started on its surface; gives the exit code. */
    private interface RendererWork {
        int run(long surface);
    }

    /**
     * Starts the game on a new renderer thread and, when it started, runs the
     * work there; returns the exit code once the thread ends.
     */
    private static int onRendererThread(RendererWork work) throws InterruptedException {
        final int[] code = {0};
        Thread renderer = new Thread(() -> {
            long surface = startOnRendererThread();
            code[0] = startProblem(surface);
            if (code[0] == 0) {
                code[0] = work.run(surface);
            }
        }, "GLThread");
        renderer.start();
        renderer.join();
        return code[0];
    }

    /** 0 when the game started on a surface; otherwise says why not and gives the exit code. */
    private static int startProblem(long surface) {
        if (surface == 0) {
            System.out.println("no headless EGL context");
            return EXIT_FAILURE;
        }
        if (startResult != 1) {
            // The library logged why; a half-built game is not played.
            System.out.println("the game failed to start (nativeInit answered " + startResult
                               + "); the log names the cause");
            return EXIT_START_FAILED;
        }
        return 0;
    }

    /** Loads the game library and the host helper library. */
    public static void loadLibraries() {
        load("tarmiq.lib", "tarmiq");
        load("tarmiq.hostlib", "tarmiqhost");
    }

    static void load(String property, String name) {
        String path = System.getProperty(property);
        if (path != null && !path.isEmpty()) {
            System.load(new File(path).getAbsolutePath());
        } else {
            System.loadLibrary(name);
        }
    }

    /**
     * The host's start on the renderer thread: JNI environment, the classes'
     * registrations, the surface, its size and the game's start.
     * Returns the surface handle, 0 when no GL context could be made (the game
     * is then not started); the game's own answer is {@link #startResult()}.
     */
    public static long startOnRendererThread() {
        startResult = 0;
        GameRenderer.nativeGetJNIEnv();
        CVMediaPlayer.nativeInit();
        Tarmiq.nativeInit();
        CVResLoader.nativeInit();
        long surface = HostEgl.create(surfaceWidth, surfaceHeight);
        if (surface == 0) {
            return 0;
        }
        // The view is laid out, and reports its size, before its GL surface
        // exists, as the phone's is: the game's start then takes the surface's
        // size as its screen (it reads the size when it applies the orientation).
        GameGLSurfaceView.nativeOnSize(surfaceHeight, surfaceWidth);
        startResult = GameRenderer.nativeInit(0);
        GameRenderer.nativeResize(surfaceWidth, surfaceHeight);
        return surface;
    }

    /** Runs the game on a renderer thread; returns the exit code when the quit did not end the process. */
    private static int play(int frames, int frameMs, List<Integer> taps, List<Integer> shots, File outDir)
        throws InterruptedException {
        File png = new File(outDir, "frame.png");
        return onRendererThread(surface -> {
            for (int i = 1; i <= frames; i++) {
                if (taps.contains(i)) {
                    tapCentre();
                }
                GameRenderer.drawFrame();
                if (shots.contains(i)) {
                    File shot = new File(outDir, "frame-" + i + ".png");
                    if (!HostEgl.writePng(surface, shot.getPath())) {
                        System.out.println("cannot write " + shot);
                        return EXIT_FAILURE;
                    }
                    System.out.println("frame " + i + ": " + shot);
                }
                sleep(frameMs);
            }
            if (!HostEgl.writePng(surface, png.getPath())) {
                System.out.println("cannot write " + png);
                return EXIT_FAILURE;
            }
            System.out.println("frame: " + png);
            GameRenderer.nativeDone();
            return 0;
        });
    }

    /** A press and release at the surface's centre, sent from another thread as the phone's input thread does. */
    private static void tapCentre() {
        Thread input = new Thread(() -> {
            int x = surfaceWidth / 2;
            int y = surfaceHeight / 2;
            GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_PRESS, x, y, 0);
            GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_RELEASE, x, y, 0);
        }, "InputThread");
        input.start();
        try {
            input.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    public static void sleep(int ms) {
        if (ms <= 0) {
            return;
        }
        try {
            Thread.sleep(ms);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
