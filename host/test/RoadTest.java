package tarmiqtest;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import javax.imageio.ImageIO;

/**
 * The main road through a real JVM, as the run command plays it: the host's
 * play driver on the demo data and the demo player's profile, in a child JVM
 * with JNI checks on. The quick road: the states and screens passed (their
 * kinds in order), three opponents set and kept after the race, the race's
 * result (4 cars, every car ranked, the player finished), the car carousel's
 * car drawn over its panel, the replay played from the end menu (paused,
 * played on, stopped back to the end menu), the profile saved through the
 * atomic writer, a race frame drawn over its clear colour, the words of the
 * HUD and the front end drawn, and that no sanitizer spoke; a front end whose
 * track screen lacks its tracks' carousel is logged and played on; then that
 * a missing HUD movie and a truncated car archive stop the
 * road with a log line instead of a crash, that a GL context made again
 * mid-race is drawn on, that a damaged profile is replaced by a fresh one that
 * the game saves (stale temporary files of killed saves removed at the start),
 * and that a damaged track or race object archive fails the race load once
 * with a line naming it.
 *
 * The online road starts the tests' online service and lobby server on
 * loopback, points the game's configuration setting at the service and lets
 * the driver log in on the login screen's keyboard: it must reach the server
 * type screen through the game type and login screens and then the
 * leaderboards, whose time rows show the service's top ten with only the
 * player's name in orange, with the password in no log line.
 *
 * System properties: those of {@link HostTest}, tarmiq.playlib (the play
 * driver's view of the game), tarmiq.demodata (the demo data writer), and for
 * the online road tarmiq.servicefixture and tarmiq.lobbyfixture (the Python
 * servers).
 */
public final class RoadTest {
    private RoadTest() {}

    private static final int EXIT_ROAD_STOPPED = 5;
    // Half the movies' own size: a tenth of the phone's pixels to rasterise
    // on llvmpipe under the sanitizers.
    private static final String ROAD_SIZE = "240x160";
    private static final int EXIT_ERROR_STATE = 6;
    // Pixels of glyph colour a drawn readout or label shows at the road's size
    // (a few letters of 9 to 18 pixels; without its font it shows none).
    private static final int MIN_GLYPH_PIXELS = 40;
    private static final int MIN_TEXT_PIXELS = 30; // of a short word at the visits' size
    private static final String HOST_MAIN = "com.corvane.android.KWNL.ZeltoRVQN.RX.HostMain";
    private static final Pattern PASSAGE = Pattern.compile("frame +(\\d+): (.+) \\((\\S+)(?: (\\S+))?, kind (-?\\d+)\\)");
    private static final Pattern RESULT =
        Pattern.compile("Race result: the player (\\d+) of (\\d+); ranks by car:([ \\d]+); finished:([ a-z]+)");

    private static final List<String> failures = new ArrayList<>();

    /** A mode's checks, in a fresh temporary folder. */
    interface Mode {
        void check(Path base) throws IOException, InterruptedException;
    }

    /**
     * The modes (the argument): "quick" the quick road; "trackfault" the quick
     * road on a front end whose track screen lacks "AllFiles"; "faults" the
     * missing HUD movie, the truncated car archive, a GL context made again
     * mid-race, a damaged profile and damaged race files; "visits" the
     * front-end screens the driver visits; "online" the online login from
     * the main menu.
     */
    private static final Map<String, Mode> MODES = Map.of(
        "quick", RoadTest::checkQuick,
        "trackfault", RoadTest::checkTrackWithoutCarousel,
        "faults", base -> {
            checkMissingHud(base);
            checkTruncatedCar(base);
            checkNewContext(base);
            checkDamagedProfile(base);
            checkDamagedRaceFiles(base);
        },
        "visits", RoadTest::checkVisits,
        "online", RoadTest::checkOnline);

    public static void main(String[] args) throws Exception {
        String part = args.length == 1 ? args[0] : "";
        Mode mode = MODES.get(part);
        if (mode == null) {
            System.out.println("usage: RoadTest " + String.join("|", new java.util.TreeSet<>(MODES.keySet())));
            System.exit(2);
        }
        Path base = Files.createTempDirectory("tarmiq-road-test");
        try {
            mode.check(base);
        } finally {
            HostTest.deleteTree(base);
        }
        for (String f : failures) {
            System.out.println("FAILED: " + f);
        }
        String name = "host_road_" + part + "_test";
        System.out.println(name + (failures.isEmpty() ? " passed" : " failed"));
        System.exit(failures.isEmpty() ? 0 : 1);
    }

    static void check(boolean ok, String what) {
        if (!ok) {
            failures.add(what);
        }
    }

    /** One place of the road as the driver printed it. */
    static final class Passage {
        int frame;
        String label;
        String state;
        String screen; // null outside the menus
        int kind;
    }

    /** The demo data (and profile) in a fresh folder, changed by prepare, then the driver with args. */
    static HostTest.Run play(Path base, String mode, Preparation prepare, String... args)
        throws IOException, InterruptedException {
        return play(base, mode, List.of(), prepare, Map.of(), args);
    }

    /** The same, the demo data written with the writer's options demoArgs (--leave-out MOVIE:PATH). */
    static HostTest.Run play(Path base, String mode, List<String> demoArgs, Preparation prepare, String... args)
        throws IOException, InterruptedException {
        return play(base, mode, demoArgs, prepare, Map.of(), args);
    }

    /** The same with settings added to the game's environment. */
    private static HostTest.Run play(Path base, String mode, Preparation prepare, Map<String, String> env,
                                     String... args) throws IOException, InterruptedException {
        return play(base, mode, List.of(), prepare, env, args);
    }

    private static HostTest.Run play(Path base, String mode, List<String> demoArgs, Preparation prepare,
                                     Map<String, String> env, String... args)
        throws IOException, InterruptedException {
        Path dir = base.resolve(mode);
        Path assets = Files.createDirectories(dir.resolve("assets"));
        Path saves = Files.createDirectories(dir.resolve("saves"));
        List<String> writerCommand = new ArrayList<>(List.of(System.getProperty("tarmiq.demodata")));
        writerCommand.addAll(demoArgs);
        writerCommand.addAll(List.of(assets.toString(), saves.toString()));
        Process writer = new ProcessBuilder(writerCommand).redirectErrorStream(true).start();
        writer.getInputStream().readAllBytes();
        check(writer.waitFor() == 0, mode + ": the demo data is written");
        prepare.apply(assets);
        List<String> command = HostTest.javaCommand(null);
        command.add(HOST_MAIN);
        command.addAll(List.of("--play", "--out", dir.resolve("out").toString()));
        command.addAll(Arrays.asList(args));
        HostTest.Run run = HostTest.execute(dir, assets, command, mode, env);
        List<String> all = new ArrayList<>(run.out);
        all.addAll(run.log);
        for (int i = 0; i < all.size(); i++) {
            String line = all.get(i);
            // The JDK's own font code (the contact sheet's captions) trips the
            // JNI checks; only the game's calls count.
            boolean jdkFonts = i + 1 < all.size() && all.get(i + 1).contains("at sun.font.");
            check(!HostTest.isJniCheckReport(line) || jdkFonts, mode + ": JNI check: " + line);
            check(!line.contains("ERROR: AddressSanitizer") && !line.contains("runtime error:")
                      && !line.contains("ERROR: LeakSanitizer"),
                  mode + ": sanitizer: " + line);
        }
        return run;
    }

    interface Preparation {
        void apply(Path assets) throws IOException;
    }

    static List<Passage> passages(HostTest.Run run) {
        List<Passage> list = new ArrayList<>();
        for (String line : run.out) {
            Matcher m = PASSAGE.matcher(line);
            if (m.matches()) {
                Passage p = new Passage();
                p.frame = Integer.parseInt(m.group(1));
                p.label = m.group(2);
                p.state = m.group(3);
                p.screen = m.group(4);
                p.kind = Integer.parseInt(m.group(5));
                list.add(p);
            }
        }
        return list;
    }

    // ---- the quick road ----

    private static final Pattern CAR_RECT =
        Pattern.compile("frame +\\d+:   car rectangle (\\S+): (\\d+) (\\d+) (\\d+) (\\d+)");

    /**
     * The places of the quick road in order: state label, kind and, on the
     * menus, the screen; other places may come between them.
     */
    private static final String[][] QUICK_ROAD = {
        {"intro", "10", null}, {"legal notice", "0", null}, {"main-menu loader", "8", null}, {"title", "2", null},
        {"front end", "2", "MainMenu"}, {"front end", "2", "QR_MainMenu"}, {"front end", "2", "TrackSelectionMenu"},
        {"front end", "2", "QR_MainMenu"}, {"front end", "2", "BrandSelectionMenu"},
        {"front end", "2", "ManyCarSelectionMenu"}, {"front end", "2", "QR_MainMenu"},
        {"front end", "2", "DriveAidsFinalMenu"}, {"race loader", "8", null}, {"race", "1", null},
        {"race end", "6", "EndMenu"}, {"replay", "1", "ReplayMenu"}, {"race end", "6", "EndMenu"},
        {"main-menu loader", "8", null}, {"front end", "2", "QR_MainMenu"}, {"front end", "2", "MainMenu"},
    };

    /** Checks that the places of road come in order among those passed, each with its kind. */
    static void checkPlaces(String mode, List<Passage> passed, String[][] road) {
        int at = 0;
        for (Passage p : passed) {
            if (at < road.length && p.label.equals(road[at][0])
                && (road[at][2] == null || road[at][2].equals(p.screen))) {
                check(Integer.toString(p.kind).equals(road[at][1]),
                      mode + ": " + p.label + " " + p.screen + " answers kind " + p.kind + ", not " + road[at][1]);
                at++;
            }
            check(!p.label.equals("error state"), mode + ": the error state at frame " + p.frame);
        }
        check(at == road.length, mode + ": stopped after " + (at > 0 ? String.join(" ", road[at - 1][0],
                                                                                      "" + road[at - 1][2]) : "nothing")
                                     + "; passed " + labels(passed));
    }

    private static void checkQuick(Path base) throws IOException, InterruptedException {
        Path saves = base.resolve("quick").resolve("saves");
        Path profile = saves.resolve("Profile.0.tqs");
        byte[][] demoProfile = new byte[1][];
        Object[] demoInode = new Object[1];
        HostTest.Run run = play(base, "quick", assets -> {
            demoProfile[0] = Files.readAllBytes(profile);
            demoInode[0] = Files.getAttribute(profile, "unix:ino");
        }, "--road", "quick", "--every", "30", "--size", ROAD_SIZE);
        check(run.exitCode == 0, "quick: exit code " + run.exitCode);

        // The states and screens in order, each with its kind: the start-up
        // screens, the quick race's set-up, the race and its end, its replay
        // and the end again, the set-up again and the main menu, where it ends.
        List<Passage> passed = passages(run);
        checkPlaces("quick", passed, QUICK_ROAD);
        check(!passed.isEmpty() && "MainMenu".equals(passed.get(passed.size() - 1).screen),
              "quick: the road ends on the main menu");
        check(run.out.stream().anyMatch(l -> l.endsWith(": road quick: done")), "quick: the road says it is done");
        checkReplay(run, passed);
        // Three opponents set before the race, four cars in it, and the choice kept after it.
        check(run.out.stream().anyMatch(l -> l.endsWith("  opponents: 3")), "quick: three opponents set");
        check(run.out.stream().anyMatch(l -> l.endsWith("  race: racing, 4 cars, 1 lap(s)")), "quick: 4 cars race");
        check(run.out.stream().anyMatch(l -> l.contains("  choices kept: " + "QR_MainMenu.txtOponentsNbr reads 3,")),
              "quick: QR_MainMenu.txtOponentsNbr reads 3 after the race");
        check(run.log.contains("I/CORVANE: Track chosen: 0, variant 0, weather 0"), "quick: the demo track is chosen");

        // The race's end: every car ranked once, the player finished.
        Matcher result = null;
        for (String line : run.out) {
            Matcher m = RESULT.matcher(line);
            if (m.matches()) {
                result = m;
            }
        }
        check(result != null, "quick: a race result");
        if (result != null) {
            int cars = Integer.parseInt(result.group(2));
            int[] ranks = Arrays.stream(result.group(3).trim().split(" +")).mapToInt(Integer::parseInt).sorted()
                              .toArray();
            int[] expected = new int[cars];
            Arrays.setAll(expected, i -> i + 1);
            check(cars == 4, "quick: the player races three opponents (" + cars + " cars)");
            check(Arrays.equals(ranks, expected), "quick: every car ranked once: " + result.group(3));
            check(result.group(4).trim().split(" +")[0].equals("yes"), "quick: the player finished");
        }

        // The profile: saved with the counted race, through the atomic writer
        // (a new file renamed over the old one, no temporary file left).
        check(!Arrays.equals(Files.readAllBytes(profile), demoProfile[0]), "quick: the profile is saved");
        check(!Files.getAttribute(profile, "unix:ino").equals(demoInode[0]),
              "quick: the profile is replaced, not written in place");
        try (Stream<Path> files = Files.list(saves)) {
            List<String> names = files.map(p -> p.getFileName().toString()).toList();
            check(names.stream().noneMatch(n -> n.contains(".tmp") || n.endsWith(".bad")),
                  "quick: only whole save files: " + names);
        }
        check(run.log.stream().noneMatch(l -> l.contains("Profile.0.tqs") && l.contains("cannot")),
              "quick: no failed profile save");
        // The SWF player reports no failure: every font, movie and image of the demo data is read.
        for (String line : run.log) {
            check(!line.startsWith("I/CORVANE: SWF player: ") && !line.matches("I/CORVANE: Movie \\S+: .*"),
                  "quick: " + line);
        }

        Path out = base.resolve("quick").resolve("out");
        checkRaceFrame(out, "quick", 0);
        checkWords(out);
        checkCarOverPanel("quick", run, out, "ManyCarSelectionMenu");
    }

    /**
     * The first settled PNG of the screen (frames.txt's seventh column) shows
     * a car in the rectangle the driver printed for it, over the screen's panel.
     */
    static void checkCarOverPanel(String mode, HostTest.Run run, Path out, String screen) throws IOException {
        int[] rect = null;
        for (String line : run.out) {
            Matcher m = CAR_RECT.matcher(line);
            if (rect == null && m.matches() && m.group(1).equals(screen)) {
                rect = new int[] {Integer.parseInt(m.group(2)), Integer.parseInt(m.group(3)),
                                  Integer.parseInt(m.group(4)), Integer.parseInt(m.group(5))};
            }
        }
        check(rect != null, mode + ": the driver prints the car rectangle of " + screen);
        String png = screenPng(out, screen);
        check(png != null, mode + ": a PNG of " + screen);
        if (rect != null && png != null) {
            String why = carOverPanel(ImageIO.read(out.resolve(png).toFile()), rect);
            check(why == null, mode + ": " + png + ": " + why);
        }
    }

    /** The first settled PNG of a screen (frames.txt's seventh column), or null. */
    static String screenPng(Path out, String screen) throws IOException {
        for (String line : Files.readAllLines(out.resolve("frames.txt"))) {
            String[] f = line.split(" ");
            if (f.length == 7 && f[0].startsWith("screen-") && f[6].equals(screen)) {
                return f[0];
            }
        }
        return null;
    }

    /**
     * A car drawn in a rectangle (surface pixels) over the screen's panel: a
     * good share of its pixels differ from the panel's colour, and some still
     * show it (the car, not a plate over all of it).
     */
    static String carOverPanel(BufferedImage png, int[] rect) {
        int panel = panelColour(png);
        int differ = 0;
        int all = 0;
        for (int y = Math.max(rect[1], 0); y < Math.min(rect[3], png.getHeight()); y++) {
            for (int x = Math.max(rect[0], 0); x < Math.min(rect[2], png.getWidth()); x++) {
                all++;
                int rgb = png.getRGB(x, y) & 0xFFFFFF;
                if (!near(rgb, panel >> 16 & 0xFF, panel >> 8 & 0xFF, panel & 0xFF)) {
                    differ++;
                }
            }
        }
        return all > 0 && differ * 10 >= all && differ < all ? null
            : "the car rectangle " + Arrays.toString(rect) + " holds " + differ + " of " + all
                  + " pixels off the panel colour " + Integer.toHexString(panel);
    }

    /**
     * The quick road on a front end whose track screen lacks its tracks'
     * carousel ("AllFiles"): the screen says so in the log, its choose button
     * still takes the track, and the road goes on to the race's end.
     */
    private static void checkTrackWithoutCarousel(Path base) throws IOException, InterruptedException {
        List<String> leaveOut = List.of("--leave-out", "Main_Menu_REAL.swf:TrackSelectionMenu.AllFiles");
        // Bounded by the driver's seconds and patience, not by frames (a fast machine takes more).
        HostTest.Run run = play(base, "trackfault", leaveOut, assets -> {}, "--road", "quick", "--until", "race-end",
                                "--frames", "10000000", "--frame-ms", "0", "--every", "0", "--size", ROAD_SIZE);
        check(run.exitCode == 0, "trackfault: exit code " + run.exitCode);
        check(run.log.contains("I/CORVANE: Track selection: the screen has no clip \"AllFiles\": the tracks' panels"
                               + " are left out"),
              "trackfault: the missing carousel is logged");
        List<String> tops = topScreens(run);
        int track = tops.indexOf("TrackSelectionMenu");
        check(track > 0 && track + 1 < tops.size() && tops.get(track + 1).equals("QR_MainMenu"),
              "trackfault: the track screen is left by its choose button in " + tops);
        check(run.log.contains("I/CORVANE: Track chosen: 0, variant 0, weather 0"), "trackfault: the track is chosen");
        check(passages(run).stream().anyMatch(p -> p.label.equals("race end")), "trackfault: the race's end");
    }

    private static final Pattern REPLAY_STEP =
        Pattern.compile("frame +(\\d+):   replay: (paused at|playing from|stopped at) frame (\\d+) of (\\d+)");

    /**
     * The replay from the end menu: it plays under the bar "ReplayMenu", its
     * pause stops the head, its play goes on from there and the head moves
     * again, and its stop opens the end menu over it.
     */
    private static void checkReplay(HostTest.Run run, List<Passage> passed) {
        check(passed.stream().anyMatch(p -> p.label.equals("replay") && "ReplayMenu".equals(p.screen)),
              "quick: the replay plays under ReplayMenu");
        List<String> steps = new ArrayList<>();
        List<Integer> heads = new ArrayList<>();
        for (String line : run.out) {
            Matcher m = REPLAY_STEP.matcher(line);
            if (m.matches()) {
                steps.add(m.group(2));
                heads.add(Integer.parseInt(m.group(3)));
            }
        }
        List<String> expected = List.of("playing from", "paused at", "playing from", "stopped at");
        check(steps.equals(expected), "quick: the replay plays, pauses, plays on and stops: " + steps);
        if (steps.equals(expected)) {
            check(heads.get(1) > 0, "quick: the replay moved before its pause (frame " + heads.get(1) + ")");
            // (The frame of the tap may already take one step.)
            check(heads.get(2) >= heads.get(1) && heads.get(2) <= heads.get(1) + 1,
                  "quick: the replay goes on from where it paused: " + heads);
            check(heads.get(3) > heads.get(2), "quick: the replay moves again after its play: " + heads);
        }
        // After the stop, the end menu again, over the replay.
        int stop = -1;
        for (int i = 0; i < passed.size(); i++) {
            if (passed.get(i).label.equals("replay")) {
                stop = i;
            }
        }
        check(stop >= 0 && passed.subList(stop, passed.size()).stream().anyMatch(p -> "EndMenu".equals(p.screen)),
              "quick: the replay's stop returns to the end menu");
    }

    /** The top screens of the menus in the order the driver saw them, each change once. */
    static List<String> topScreens(HostTest.Run run) {
        List<String> tops = new ArrayList<>();
        for (Passage p : passages(run)) {
            if (p.screen != null && (tops.isEmpty() || !tops.get(tops.size() - 1).equals(p.screen))) {
                tops.add(p.screen);
            }
        }
        return tops;
    }

    private static String labels(List<Passage> passed) {
        StringBuilder b = new StringBuilder();
        for (Passage p : passed) {
            b.append(b.length() > 0 ? ", " : "").append(p.label).append(" @").append(p.frame);
        }
        return b.toString();
    }

    /**
     * A frame of the race while it runs: where the road and the player's car
     * are drawn (the lower middle of the screen, under the chase camera), most
     * pixels are not the frame's clear colour.
     */
    private static void checkRaceFrame(Path out, String mode, int after) throws IOException {
        String chosen = null;
        int clear = 0;
        for (String line : Files.readAllLines(out.resolve("frames.txt"))) {
            String[] f = line.split(" ");
            if (f.length >= 5 && f[2].equals("race") && f[3].equals("8") && Integer.parseInt(f[1]) > after) {
                chosen = f[0];
                clear = (int) Long.parseLong(f[4], 16) >>> 8; // RGB
            }
        }
        check(chosen != null, mode + ": a PNG of the racing after frame " + after);
        if (chosen == null) {
            return;
        }
        BufferedImage frame = ImageIO.read(out.resolve(chosen).toFile());
        // Shares of the frame: the car under the chase camera, the road across.
        double[][] shares = {{0.375, 0.625, 0.625, 0.96}, {0.0, 0.69, 1.0, 0.79}};
        for (double[] share : shares) {
            int[] r = {(int) (share[0] * frame.getWidth()), (int) (share[1] * frame.getHeight()),
                       (int) (share[2] * frame.getWidth()), (int) (share[3] * frame.getHeight())};
            int drawn = 0;
            int all = 0;
            for (int y = r[1]; y < r[3]; y += 2) {
                for (int x = r[0]; x < r[2]; x += 2) {
                    all++;
                    if ((frame.getRGB(x, y) & 0xFFFFFF) != clear) {
                        drawn++;
                    }
                }
            }
            check(drawn * 10 > all * 9, mode + ": " + chosen + " region " + Arrays.toString(r) + " drawn at " + drawn
                                            + " of " + all + " pixels over the clear colour "
                                            + Integer.toHexString(clear));
        }
    }

    /** The last PNG of a place (frames.txt's third column, with the race state when given), or null. */
    private static String lastFrameOf(Path out, String place, String raceState) throws IOException {
        String chosen = null;
        for (String line : Files.readAllLines(out.resolve("frames.txt"))) {
            String[] f = line.split(" ");
            if (f.length >= 5 && f[2].equals(place) && (raceState == null || f[3].equals(raceState))) {
                chosen = f[0];
            }
        }
        return chosen;
    }

    /** Pixels of a region (shares of the frame) whose RGB passes the test. */
    private static int countPixels(BufferedImage frame, double[] share, java.util.function.IntPredicate rgb) {
        int n = 0;
        for (int y = (int) (share[1] * frame.getHeight()); y < (int) (share[3] * frame.getHeight()); y++) {
            for (int x = (int) (share[0] * frame.getWidth()); x < (int) (share[2] * frame.getWidth()); x++) {
                if (rgb.test(frame.getRGB(x, y) & 0xFFFFFF)) {
                    n++;
                }
            }
        }
        return n;
    }

    /**
     * The words are drawn: on a PNG of the racing, the HUD's speed readout
     * (tools/HudMovieWriter.h, HudLayout::kSpeed*: 280..358 x 186..222 of the
     * 480 x 320 stage) holds glyph pixels of its colour (#FFCC00); on the
     * settled PNG of the quick race's set-up (before the race), the label of
     * its start button (tools/frontend/DemoQuickRaceScreens.cpp and
     * DemoScreenStyle.cpp: 310..450 x 282..302) holds the light pixels of its
     * letters (mostly covered by a glyph) over the red plate.
     */
    private static void checkWords(Path out) throws IOException {
        String race = lastFrameOf(out, "race", "8");
        if (race != null) {
            BufferedImage frame = ImageIO.read(out.resolve(race).toFile());
            int glyphs = countPixels(frame, new double[] {280 / 480.0, 186 / 320.0, 358 / 480.0, 222 / 320.0}, rgb -> {
                int g = (rgb >> 8) & 0xFF;
                return (rgb >> 16) > 0xD0 && g > 0x90 && g < 0xE8 && (rgb & 0xFF) < 0x60;
            });
            check(glyphs >= MIN_GLYPH_PIXELS,
                  "quick: " + race + " speed readout holds " + glyphs + " pixels of its colour");
        }
        String frontEnd = screenPng(out, "QR_MainMenu");
        check(frontEnd != null, "quick: a PNG of the quick race's set-up");
        if (frontEnd != null) {
            BufferedImage frame = ImageIO.read(out.resolve(frontEnd).toFile());
            int glyphs = countPixels(frame, new double[] {310 / 480.0, 282 / 320.0, 450 / 480.0, 302 / 320.0},
                                     rgb -> ((rgb >> 8) & 0xFF) > 0x90 && (rgb & 0xFF) > 0x80);
            check(glyphs >= MIN_GLYPH_PIXELS,
                  "quick: " + frontEnd + " start-race label holds " + glyphs + " light pixels");
        }
    }

    // ---- screen visits ----

    /** A check of a visited screen's PNG; the reason it fails, null when it holds. */
    private interface ScreenCheck {
        String apply(BufferedImage png);
    }

    /** A visited screen and what its PNG must show. */
    private record Visit(String screen, ScreenCheck check) {}

    // A screen's panel covers the stage: the left edge at mid-height shows it.
    private static int panelColour(BufferedImage png) {
        return png.getRGB(png.getWidth() / 50, png.getHeight() / 2) & 0xFFFFFF;
    }

    /** The colour at a point of the movie's 480 x 320 stage, scaled to the PNG. */
    private static int stageColour(BufferedImage png, int x, int y) {
        return png.getRGB(x * png.getWidth() / 480, y * png.getHeight() / 320) & 0xFFFFFF;
    }

    private static boolean near(int rgb, int r, int g, int b) {
        return Math.abs((rgb >> 16 & 0xFF) - r) < 40 && Math.abs((rgb >> 8 & 0xFF) - g) < 40
            && Math.abs((rgb & 0xFF) - b) < 40;
    }

    // The demo front end's button plates and the profile screen's tick.
    private static boolean isButton(int rgb) { return near(rgb, 200, 60, 40); }
    private static boolean isTick(int rgb) { return near(rgb, 40, 220, 60); }

    /**
     * The profile screen on the demo save folder: slot 1 holds the demo
     * player, so it is ticked and has no creation button, slots 2 and 3 are
     * empty (not ticked, a creation button each), and the load button shows.
     */
    private static String demoProfileSlot(BufferedImage png) {
        int panel = panelColour(png);
        if (!isTick(stageColour(png, 33, 78))) {
            return "slot 1 is not ticked";
        }
        for (int y : new int[] {138, 198}) {
            if (isTick(stageColour(png, 33, y))) {
                return "an empty slot is ticked (y " + y + ")";
            }
        }
        if (stageColour(png, 376, 62) != panel) {
            return "slot 1 offers a new profile";
        }
        for (int y : new int[] {122, 182}) {
            if (!isButton(stageColour(png, 376, y))) {
                return "an empty slot offers no new profile (y " + y + ")";
            }
        }
        if (!isButton(stageColour(png, 156, 280))) {
            return "no load button";
        }
        return null;
    }

    // The demo's light text (and its edges), lighter than any panel.
    private static boolean isText(int rgb) {
        return (rgb >> 16 & 0xFF) > 0xB0 && (rgb >> 8 & 0xFF) > 0xB0 && (rgb & 0xFF) > 0xB0;
    }

    /** The controls screen: its selectors show the names of the modes (the game's texts). */
    private static String controlsTexts(BufferedImage png) {
        int glyphs = countPixels(png, new double[] {196 / 480.0, 68 / 320.0, 284 / 480.0, 88 / 320.0},
                                 RoadTest::isText);
        return glyphs >= MIN_TEXT_PIXELS ? null : "the throttle selector holds " + glyphs + " text pixels";
    }

    /** The in-race sound screen without a music library: the sliders, and no player over them. */
    private static String raceSounds(BufferedImage png) {
        if (!near(stageColour(png, 250, 74), 70, 70, 90)) {
            return "no master slider";
        }
        if (stageColour(png, 300, 240) != panelColour(png)) {
            return "the player tab shows";
        }
        return null;
    }

    /** The credits: their headings in the credits' heading colour (#FFCC0E). */
    private static String creditsHeadings(BufferedImage png) {
        int heading = countPixels(png, new double[] {20 / 480.0, 60 / 320.0, 240 / 480.0, 110 / 320.0},
                                  rgb -> near(rgb, 0xFF, 0xCC, 0x0E));
        return heading >= MIN_TEXT_PIXELS ? null : "the headings hold " + heading + " pixels of their colour";
    }

    /**
     * A car drawn in a preview box of the stage (x0..x1 x y0..y1): across
     * its rows many pixels differ from the box's left edge (at edgeX), where
     * only the backdrop shows.
     */
    private static String carInBox(BufferedImage png, int edgeX, int x0, int x1, int y0, int y1) {
        int differ = 0;
        int all = 0;
        for (int y = y0; y < y1; y += 2) {
            int edge = stageColour(png, edgeX, y);
            for (int x = x0; x < x1; x += 2) {
                all++;
                int rgb = stageColour(png, x, y);
                if (!near(rgb, edge >> 16 & 0xFF, edge >> 8 & 0xFF, edge & 0xFF)) {
                    differ++;
                }
            }
        }
        return differ * 5 > all ? null : "no car in the preview (" + differ + " of " + all + " pixels)";
    }

    /** A car carousel (the brand's cars, the garage's): the demo car in the middle crop (160..320 x 40..160). */
    private static String demoCarInCrop(BufferedImage png) {
        return carInBox(png, 164, 200, 280, 80, 140);
    }

    /** The paint shop: the garage's car in its preview (20..220 x 44..194). */
    private static String demoCarInPaintShop(BufferedImage png) {
        return carInBox(png, 24, 60, 180, 90, 160);
    }

    private static final Visit[] VISITS = {
        new Visit("AllOptionsMenu", png -> null),
        new Visit("ControlsMenu", RoadTest::controlsTexts),
        new Visit("AccelerometerMenu", png -> null),
        new Visit("race:SoundsMenu", RoadTest::raceSounds),
        new Visit("CreditsMenu", RoadTest::creditsHeadings),
        new Visit("DebugMenu", png -> null), // by the information screen's tap sequence
        new Visit("Load_ProfileMenu", RoadTest::demoProfileSlot),
        new Visit("Create_ProfileMenu", png -> null),
        new Visit("GameStatusMenu", png -> null),
        new Visit("BestTimesMenu", png -> null),
        new Visit("Exit_Menu", png -> null),
        new Visit("TrackSelectionMenu", png -> null),
        new Visit("BrandSelectionMenu", png -> null),
        new Visit("ManyCarSelectionMenu", RoadTest::demoCarInCrop),
        new Visit("GarageMenu", RoadTest::demoCarInCrop), // the demo player's car
        new Visit("PaintShopMenu", RoadTest::demoCarInPaintShop),
        new Visit("AftermarketSubMenu", png -> null), // the engine parts of the demo car
        new Visit("DriveAidsFinalMenu", png -> null),
        new Visit("EventsMenu", png -> null),
        new Visit("LicenseMenu", png -> null),
        new Visit("HostMenu", png -> null),
    };

    private static void checkVisits(Path base) throws IOException, InterruptedException {
        List<String> screens = Arrays.stream(VISITS).map(Visit::screen).toList();
        // The driver waits on the clock between taps, so a fast machine takes more
        // frames: the run is bounded by its seconds and its patience, not by frames.
        HostTest.Run run = play(base, "visits", assets -> {}, "--visit", String.join(",", screens),
                                "--frames", "10000000", "--every", "0", "--frame-ms", "0",
                                "--size", ROAD_SIZE);
        check(run.exitCode == 0, "visits: exit code " + run.exitCode);
        Path out = base.resolve("visits").resolve("out");
        List<Integer> panels = new ArrayList<>();
        for (Visit v : VISITS) {
            String name = "visit-" + v.screen().replace(':', '-') + ".png";
            check(run.out.stream().anyMatch(l -> l.endsWith("  visited " + v.screen() + ": " + name)),
                  "visits: " + v.screen() + " is reached");
            Path png = out.resolve(name);
            if (!Files.exists(png)) {
                check(false, "visits: " + png.getFileName() + " is written");
                continue;
            }
            BufferedImage image = ImageIO.read(png.toFile());
            panels.add(panelColour(image));
            String why = v.check().apply(image);
            check(why == null, "visits: " + v.screen() + ": " + why);
        }
        // The track screen is reached through the quick race's screen, and its
        // choose button takes the demo track (index 0, forward, dry).
        List<String> tops = topScreens(run);
        int track = tops.indexOf("TrackSelectionMenu");
        check(track > 0 && tops.get(track - 1).equals("QR_MainMenu"),
              "visits: TrackSelectionMenu is reached from QR_MainMenu in " + tops);
        check(track > 0 && track + 1 < tops.size() && tops.get(track + 1).equals("QR_MainMenu"),
              "visits: the track's choice goes back to QR_MainMenu in " + tops);
        check(run.log.contains("I/CORVANE: Track chosen: 0, variant 0, weather 0"),
              "visits: the demo track is chosen");
        // The car carousel is reached through the brand pages and its use
        // button goes back to the quick race.
        int cars = tops.indexOf("ManyCarSelectionMenu");
        check(cars > 0 && tops.get(cars - 1).equals("BrandSelectionMenu"),
              "visits: ManyCarSelectionMenu is reached from BrandSelectionMenu in " + tops);
        check(cars > 0 && cars + 1 < tops.size() && tops.get(cars + 1).equals("QR_MainMenu"),
              "visits: the car's use goes back to QR_MainMenu in " + tops);
        // The events' drag brings the second of the demo's four class-C championships to the centre.
        check(run.log.contains("I/CORVANE: Events: event 2 of 4 in the centre"),
              "visits: the events' carousel moves on to the next event");
        // The licence tests are reached through the career map and the licence
        // classes, and show the demo's test of class C with its three limits.
        int tests = tops.indexOf("LicenseMenu");
        check(tests > 1 && tops.get(tests - 1).equals("LicenseClassMenu")
                  && tops.get(tests - 2).equals("CareerMapMenu"),
              "visits: LicenseMenu is reached through the career map in " + tops);
        check(run.log.stream().anyMatch(l -> l.startsWith("I/CORVANE: Licence 0 test 1 of 1: ")
                                             && l.endsWith(", gold 1:00.00, silver 1:15.00, bronze 1:30.00")),
              "visits: the licence screen shows the demo test with its limits");
        // Each screen shows its own panel, not the one it was reached from.
        check(panels.stream().distinct().count() == panels.size(), "visits: every screen shows its own panel: "
                                                                        + panels);
        // Each visit returns to the main menu before the next.
        int at = tops.indexOf("MainMenu");
        for (String visited : screens) {
            String screen = visited.substring(visited.indexOf(':') + 1); // an in-race screen by its own name
            int there = at < 0 ? -1 : tops.subList(at, tops.size()).indexOf(screen);
            int back = there < 0 ? -1 : tops.subList(at + there, tops.size()).indexOf("MainMenu");
            check(there >= 0 && back >= 0, "visits: " + screen + " and back to the main menu in " + tops);
            at = back < 0 ? -1 : at + there + back;
        }
    }

    // ---- the online road ----

    private static final String ONLINE_USER = "pilot";
    private static final String ONLINE_PASSWORD = "zqxjkvwy"; // letters that no other log text spells

    private static void checkOnline(Path base) throws IOException, InterruptedException {
        try (LoopbackServer service = new LoopbackServer(System.getProperty("tarmiq.servicefixture"));
             LoopbackServer lobby = new LoopbackServer(System.getProperty("tarmiq.lobbyfixture"))) {
            String url = "http://127.0.0.1:" + service.port();
            check("ok".equals(lobby.command("mode lobby")), "online: the lobby server takes lobby mode");
            String account = service.command("account " + ONLINE_USER + " " + ONLINE_PASSWORD);
            check(account != null && account.startsWith("ok "), "online: the account is made: " + account);
            String uid = account != null && account.startsWith("ok ") ? account.split(" ")[1] : "";
            check("ok".equals(lobby.command("name " + uid + " " + ONLINE_USER)), "online: the lobby knows the name");
            check("ok".equals(service.command("lobby 127.0.0.1:" + lobby.port())), "online: the service names the lobby");
            // On every board, third after the first two of the fixture's ten racers.
            check("ok".equals(service.command("leader " + ONLINE_USER + " 60000 20")),
                  "online: the player is on the boards");
            check("ok".equals(service.command("answer 1 f|1|r|s|OstrelURL|" + url + "/ope/svc.php|OstrDWURL|" + url
                                               + "/ope/dw.php|type|1|QVPHPVerNo|3|")),
                  "online: the service answers the configuration");
            Map<String, String> env = Map.of("TARMIQ_ONLINE_CONFIG_URL", url,
                                             "TARMIQ_PLAY_ACCOUNT", ONLINE_USER + ":" + ONLINE_PASSWORD);
            // The movies' own size: the rows' letters are big enough to tell their colour.
            HostTest.Run run = play(base, "online", assets -> {}, env, "--online", "--frames", "10000000",
                                    "--every", "0", "--frame-ms", "0", "--size", "480x320", "--patience", "60");
            check(run.exitCode == 0, "online: exit code " + run.exitCode);
            List<String> tops = topScreens(run);
            int type = tops.indexOf("GameTypeMenu");
            int login = tops.indexOf("VornelLoginMenu");
            int servers = tops.indexOf("ServerTypeMenu");
            int boards = tops.indexOf("LeaderboardsMenu");
            check(type > 0 && tops.get(type - 1).equals("MainMenu") && login == type + 1 && servers == login + 1
                      && boards == servers + 1,
                  "online: MainMenu, GameTypeMenu, VornelLoginMenu, ServerTypeMenu and LeaderboardsMenu in turn in "
                      + tops);
            checkTopTen(run, base.resolve("online").resolve("out").resolve("frame.png"));
            check(run.out.stream().anyMatch(l -> l.endsWith("  login sent for " + ONLINE_USER)),
                  "online: the driver typed the account and sent the login");
            String connections = lobby.command("connections");
            check(connections != null && connections.startsWith("ok ") && !connections.startsWith("ok 0"),
                  "online: the game logged in at the lobby: " + connections);
            List<String> all = new ArrayList<>(run.out);
            all.addAll(run.log);
            for (String line : all) {
                check(!line.contains(ONLINE_PASSWORD), "online: the password is in a log line: " + line);
                check(!line.contains("btnKey"), "online: a key of the keyboard is in a log line: " + line);
            }
        }
    }

    private static final Pattern TOP_TEN_ROW =
        Pattern.compile("frame +\\d+:   leaderboard row (\\d+): (\\S*) (\\S*) at (\\d+),(\\d+),(\\d+),(\\d+)");
    // The fixture's racers by time, the player third (60.000 s between 59.500 and 61.000).
    private static final List<String> TOP_TEN = List.of("Aurora", "Blaze", ONLINE_USER, "Comet", "Dart", "Ember",
                                                        "Falcon", "Glint", "Haze", "Iris");
    private static final int MIN_ORANGE_PIXELS = 20; // of the player's name at the movies' size

    /** The service's top ten in the time rows, in order, and only the player's name in orange. */
    private static void checkTopTen(HostTest.Run run, Path frame) throws IOException {
        List<String> names = new ArrayList<>();
        List<int[]> rects = new ArrayList<>();
        for (String line : run.out) {
            Matcher m = TOP_TEN_ROW.matcher(line);
            if (m.matches()) {
                names.add(m.group(2));
                rects.add(new int[] {Integer.parseInt(m.group(4)), Integer.parseInt(m.group(5)),
                                     Integer.parseInt(m.group(6)), Integer.parseInt(m.group(7))});
            }
        }
        check(names.equals(TOP_TEN), "online: the top ten is the fixture's: " + names);
        if (!names.equals(TOP_TEN) || !Files.exists(frame)) {
            check(Files.exists(frame), "online: the last frame is written");
            return;
        }
        BufferedImage png = ImageIO.read(frame.toFile());
        for (int row = 0; row < names.size(); row++) {
            int[] r = rects.get(row);
            int orange = 0;
            for (int y = Math.max(r[1], 0); y < Math.min(r[3], png.getHeight()); y++) {
                for (int x = Math.max(r[0], 0); x < Math.min(r[2], png.getWidth()); x++) {
                    orange += near(png.getRGB(x, y), 255, 153, 0) ? 1 : 0;
                }
            }
            boolean player = names.get(row).equals(ONLINE_USER);
            System.out.println("online: row " + (row + 1) + " (" + names.get(row) + "): " + orange + " orange pixels");
            check(player ? orange >= MIN_ORANGE_PIXELS : orange == 0,
                  "online: row " + (row + 1) + " (" + names.get(row) + ") has " + orange + " orange pixels");
        }
    }

    // ---- faults on the road ----

    private static void checkMissingHud(Path base) throws IOException, InterruptedException {
        HostTest.Run run = play(base, "nohud", assets -> Files.delete(assets.resolve("Hud_In_Game.swf")),
                                "--until", "race-end", "--frame-ms", "0", "--patience", "10", "--every", "0");
        check(run.exitCode == EXIT_ROAD_STOPPED, "nohud: exit code " + run.exitCode + " (the road stops short)");
        check(run.log.stream().anyMatch(l -> l.startsWith("I/CORVANE: Movie ")
                                             && l.endsWith("Hud_In_Game.swf cannot be played: the file is missing")),
              "nohud: the missing movie is logged");
        check(passages(run).stream().anyMatch(p -> p.label.equals("race")), "nohud: the race runs on its empty HUD");
        check(run.out.stream().anyMatch(l -> l.startsWith("The road stopped at frame")), "nohud: the driver says so");
    }

    private static final Pattern NEW_CONTEXT = Pattern.compile("frame +(\\d+):   a new GL context");

    /**
     * The surface and its GL context made again mid-race: the race is drawn
     * again after it. The run ends at the race's end or, at the latest, at a
     * frame cap well after the new context: whether the driver reaches the
     * finish is the whole road's check, not this one's, so a road that stops
     * short in the race itself is accepted here.
     */
    private static void checkNewContext(Path base) throws IOException, InterruptedException {
        HostTest.Run run = play(base, "newcontext", assets -> {}, "--until", "race-end", "--frames", "9000",
                                "--frame-ms", "0", "--every", "20", "--new-context", "40", "--size", ROAD_SIZE);
        boolean stoppedInRace = run.exitCode == 5
            && run.out.stream().anyMatch(l -> l.contains("The road stopped at frame") && l.contains(" in race (GS_Run"));
        check(run.exitCode == 0 || stoppedInRace, "newcontext: exit code " + run.exitCode);
        int at = -1;
        for (String line : run.out) {
            Matcher m = NEW_CONTEXT.matcher(line);
            if (m.matches()) {
                at = Integer.parseInt(m.group(1));
            }
        }
        check(at > 0, "newcontext: the context was made again");
        check(run.log.contains("I/CORVANE: A new OpenGL context: the textures and buffers of the old one are"
                               + " forgotten and made again"),
              "newcontext: the new context is logged");
        if (at > 0) {
            checkRaceFrame(base.resolve("newcontext").resolve("out"), "newcontext", at);
        }
    }

    private static final String[] STALE = {"Profile.0.tqs.tmpK1lL3d", "data.sav.tmpQ9w8E7"};

    /**
     * The demo player's profile cut in half, and two temporary files that
     * killed saves left, up to the front end: the profile is set aside, a
     * fresh one in its slot is saved (and, as the unit tests show, saved as
     * usual from then on); the temporary files are removed at the start.
     */
    private static void checkDamagedProfile(Path base) throws IOException, InterruptedException {
        Path saves = base.resolve("badprofile").resolve("saves");
        Path profile = saves.resolve("Profile.0.tqs");
        byte[][] damaged = new byte[1][];
        HostTest.Run run = play(base, "badprofile", assets -> {
            byte[] whole = Files.readAllBytes(profile);
            damaged[0] = Arrays.copyOf(whole, whole.length / 2);
            Files.write(profile, damaged[0]);
            for (String name : STALE) {
                Files.write(saves.resolve(name), new byte[] {1, 2, 3});
            }
        }, "--until", "menu", "--frame-ms", "0", "--every", "0", "--size", ROAD_SIZE);
        check(run.exitCode == 0, "badprofile: exit code " + run.exitCode);
        check(Files.exists(profile.resolveSibling("Profile.0.tqs.bad"))
                  && Arrays.equals(Files.readAllBytes(profile.resolveSibling("Profile.0.tqs.bad")), damaged[0]),
              "badprofile: the damaged profile is kept aside");
        check(run.log.stream().anyMatch(l -> l.endsWith("Profile.0.tqs: a fresh profile in slot 0")),
              "badprofile: the fresh profile is logged");
        check(Files.exists(profile) && !Arrays.equals(Files.readAllBytes(profile), damaged[0]),
              "badprofile: a fresh profile is saved in the slot");
        check(run.log.stream().noneMatch(l -> l.contains("no profile is loaded")), "badprofile: every save is made");
        check(passages(run).stream().anyMatch(p -> "MainMenu".equals(p.screen)), "badprofile: the front end");
        for (String name : STALE) {
            check(!Files.exists(saves.resolve(name)), "badprofile: " + name + " is removed");
            check(run.log.contains("I/CORVANE: removed " + saves.resolve(name) + ", left by a save that did not end"),
                  "badprofile: the removal of " + name + " is logged");
        }
    }

    /**
     * A race file cut in half: the race load fails once, its line names the
     * file and the cause, and the game goes back to the front end, where the
     * road stops (the player does not try again).
     */
    private static void checkDamagedRaceFiles(Path base) throws IOException, InterruptedException {
        String[][] cases = {
            {"demo_track.ba2", "demo_track.ba2: entry "},
            {"race.ba5", "race.ba5: object "},
        };
        for (String[] c : cases) {
            String mode = "bad-" + c[0];
            HostTest.Run run = play(base, mode, assets -> {
                Path file = assets.resolve(c[0]);
                try (RandomAccessFile f = new RandomAccessFile(file.toFile(), "rw")) {
                    f.setLength(f.length() / 2);
                }
            }, "--until", "race-end", "--frame-ms", "0", "--every", "0", "--size", ROAD_SIZE);
            check(run.exitCode == EXIT_ROAD_STOPPED, mode + ": exit code " + run.exitCode + " (the road stops short)");
            List<String> failed = run.log.stream().filter(l -> l.startsWith("I/CORVANE: Race loading failed")).toList();
            check(failed.size() == 1, mode + ": one failed race load, not " + failed.size());
            check(failed.stream().allMatch(l -> l.contains(c[1]) && l.endsWith("; back to the front end")),
                  mode + ": the failure names the file and the cause: " + failed);
            check(run.out.stream().anyMatch(l -> l.contains("the race could not be loaded")),
                  mode + ": the driver says so");
        }
    }

    private static void checkTruncatedCar(Path base) throws IOException, InterruptedException {
        HostTest.Run run = play(base, "badcar", assets -> {
            // Every car archive cut short: no car is left to start with.
            try (var cars = Files.newDirectoryStream(assets, "*.ba0")) {
                for (Path car : cars) {
                    try (RandomAccessFile file = new RandomAccessFile(car.toFile(), "rw")) {
                        file.setLength(file.length() / 2);
                    }
                }
            }
        }, "--until", "race-end", "--frame-ms", "0", "--every", "0");
        check(run.exitCode == EXIT_ERROR_STATE, "badcar: exit code " + run.exitCode + " (the error state)");
        check(run.log.contains("I/CORVANE: Main menu loading failed at step 5: the car catalogue (\".ba0\" archives)"
                               + " has no car to start with"),
              "badcar: the refused catalogue is logged");
        check(passages(run).stream().anyMatch(p -> p.label.equals("error state")), "badcar: the error state");
    }
}
