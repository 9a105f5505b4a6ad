package tarmiqtest;

import com.corvane.android.KWNL.ZeltoRVQN.RX.CVMediaPlayer;
import com.corvane.android.KWNL.ZeltoRVQN.RX.GameGLSurfaceView;
import com.corvane.android.KWNL.ZeltoRVQN.RX.GameRenderer;
import com.corvane.android.KWNL.ZeltoRVQN.RX.HostEgl;
import com.corvane.android.KWNL.ZeltoRVQN.RX.HostMain;
import com.corvane.android.KWNL.ZeltoRVQN.RX.Tarmiq;
import com.corvane.android.KWNL.ZeltoRVQN.RX.UpCalls;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;
import java.util.zip.Deflater;
import javax.imageio.ImageIO;

/**
 * Drives the game library through a real JVM and the host's classes. Each
 * scenario runs in a child JVM (with JNI checks on) whose asset and save folders
 * are fresh temporary folders; the child checks the up-calls it sees, and this
 * parent checks the child's log (standard error), its JNI warnings (standard
 * output) and its exit code.
 *
 * System properties: tarmiq.lib, tarmiq.hostlib, tarmiq.probelib (the three
 * native libraries) and tarmiq.missingjar (host classes lacking some methods).
 */
public final class HostTest {
    private HostTest() {}

    private static final String MARK = "I/HostTest: ";
    private static final String DEVICE_ID = "device-id-5f3a9c";
    private static final int EXIT_QUIT_RETURNED = 3;

    private static final List<String> failures = new ArrayList<>();

    public static void main(String[] args) throws Exception {
        if (args.length == 1) {
            runChild(args[0]);
            return;
        }
        System.exit(runAll());
    }

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures.add(what);
        }
    }

    /** A marker line in the log, between the library's own lines. */
    private static void mark(String text) {
        System.err.println(MARK + text);
    }

    // ---- parent ----

    static final class Run {
        int exitCode;
        List<String> log;  // standard error
        List<String> out;  // standard output
    }

    private static int runAll() throws IOException, InterruptedException {
        Path base = Files.createTempDirectory("tarmiq-host-test");
        try {
            Run main = runChild(base, "main", null);
            checkMainRun(main);
            Run missing = runChild(base, "missing", System.getProperty("tarmiq.missingjar"));
            checkMissingRun(missing);
            Run quit = runChild(base, "quit", null);
            checkQuitRun(quit);
            Run quitThread = runChild(base, "quitthread", null);
            checkQuitThreadRun(quitThread);
            Run menu = runChild(base, "menu", null);
            checkMenuRun(menu);
            Run promotion = runChild(base, "promotion", null);
            checkPromotionRun(promotion);
            Run failed = runHostMain(base, "nostart");
            checkFailedStartRun(failed, base.resolve("nostart"));
        } finally {
            deleteTree(base);
        }
        for (String f : failures) {
            System.out.println("FAILED: " + f);
        }
        System.out.println(failures.isEmpty() ? "host_jvm_test passed" : "host_jvm_test failed");
        return failures.isEmpty() ? 0 : 1;
    }

    // The render-state preset file the start-up loads: one default preset
    // (count, 4 bytes, 8 words, 2 bytes) as a packed record (word, size, zlib).
    private static void writePresetFile(Path path) throws IOException {
        ByteBuffer table = ByteBuffer.allocate(42).order(ByteOrder.LITTLE_ENDIAN);
        table.putInt(1);
        table.put(new byte[] {0, 0, 0, 0});
        int[] words = {1, 0x0203, 1, 0x0207, 0, 0, 1, 0};
        for (int w : words) {
            table.putInt(w);
        }
        table.put(new byte[] {0, 0});
        Deflater deflater = new Deflater();
        deflater.setInput(table.array());
        deflater.finish();
        byte[] packed = new byte[256];
        int packedSize = deflater.deflate(packed);
        deflater.end();
        ByteBuffer file = ByteBuffer.allocate(8 + packedSize).order(ByteOrder.LITTLE_ENDIAN);
        file.putInt(0);
        file.putInt(table.capacity());
        file.put(packed, 0, packedSize);
        Files.write(path, file.array());
    }

    /** The java command with JNI checks, the class path and the libraries' properties. */
    static List<String> javaCommand(String classPathFirst) {
        String classPath = System.getProperty("java.class.path");
        if (classPathFirst != null) {
            classPath = classPathFirst + File.pathSeparator + classPath;
        }
        List<String> command = new ArrayList<>();
        command.add(new File(System.getProperty("java.home"), "bin/java").getPath());
        command.add("-Xcheck:jni");
        command.add("-cp");
        command.add(classPath);
        for (String p : new String[] {"tarmiq.lib", "tarmiq.hostlib", "tarmiq.probelib", "tarmiq.playlib"}) {
            command.add("-D" + p + "=" + System.getProperty(p, ""));
        }
        return command;
    }

    private static Run runChild(Path base, String mode, String classPathFirst)
        throws IOException, InterruptedException {
        Path dir = base.resolve(mode);
        Path assets = Files.createDirectories(dir.resolve("assets"));
        if (mode.equals("promotion")) {
            // The demo data, with its promotion set.
            Process writer = new ProcessBuilder(System.getProperty("tarmiq.demodata"), assets.toString(),
                                                Files.createDirectories(dir.resolve("saves")).toString())
                                 .redirectErrorStream(true).start();
            writer.getInputStream().readAllBytes();
            check(writer.waitFor() == 0, "promotion: the demo data is written");
        } else {
            writePresetFile(assets.resolve("shaderSettings.bar"));
        }
        List<String> command = javaCommand(classPathFirst);
        command.add("-Dtarmiqtest.dir=" + dir);
        command.add(HostTest.class.getName());
        command.add(mode);
        return execute(dir, assets, command, mode);
    }

    /** The host's own driver, as the run script starts it, on assets without the preset file. */
    private static Run runHostMain(Path base, String mode) throws IOException, InterruptedException {
        Path dir = base.resolve(mode);
        Path assets = Files.createDirectories(dir.resolve("assets"));
        List<String> command = javaCommand(null);
        command.add(HostMain.class.getName());
        command.addAll(List.of("--frames", "5", "--frame-ms", "0", "--out", dir.resolve("out").toString()));
        return execute(dir, assets, command, mode);
    }

    static Run execute(Path dir, Path assets, List<String> command, String mode)
        throws IOException, InterruptedException {
        return execute(dir, assets, command, mode, java.util.Map.of());
    }

    /** The same, with these settings added to the child's environment. */
    static Run execute(Path dir, Path assets, List<String> command, String mode, java.util.Map<String, String> env)
        throws IOException, InterruptedException {
        Path saves = Files.createDirectories(dir.resolve("saves"));
        ProcessBuilder pb = new ProcessBuilder(command);
        pb.environment().putAll(env);
        pb.environment().put("TARMIQ_ASSET_DIR", assets.toString() + "/");
        pb.environment().put("TARMIQ_SAVE_DIR", saves.toString());
        File logFile = dir.resolve("log.txt").toFile();
        File outFile = dir.resolve("out.txt").toFile();
        pb.redirectError(logFile);
        pb.redirectOutput(outFile);
        Run run = new Run();
        run.exitCode = pb.start().waitFor();
        run.log = Files.readAllLines(logFile.toPath(), StandardCharsets.UTF_8);
        run.out = Files.readAllLines(outFile.toPath(), StandardCharsets.UTF_8);
        System.out.println("---- " + mode + ": exit code " + run.exitCode + ", " + run.log.size() + " log lines");
        for (String line : run.out) {
            System.out.println("  " + line);
        }
        if (run.exitCode != 0) {
            for (String line : run.log) {
                System.out.println("  " + line);
            }
        }
        return run;
    }

    private static void checkCommon(Run run, String mode) {
        List<String> all = new ArrayList<>(run.out);
        all.addAll(run.log);
        for (String line : all) {
            check(!isJniCheckReport(line), mode + ": JNI check: " + line);
            check(!line.contains("ERROR: AddressSanitizer") && !line.contains("runtime error:"),
                  mode + ": sanitizer: " + line);
        }
        int init3 = run.log.indexOf("I/CORVANT: asaaaaaaaaaaaaaaaaaaaaaaaaaa 3");
        int init4 = run.log.indexOf("I/CORVANT: asaaaaaaaaaaaaaaaaaaaaaaaaaa 4");
        check(init3 >= 0 && init4 > init3, mode + ": activity registration lines");
        check(count(run.log, "I/CORVANE: App initialized successfully") == 1,
              mode + ": one \"App initialized successfully\"");
    }

    private static void checkMainRun(Run run) {
        check(run.exitCode == 0, "main: exit code " + run.exitCode);
        checkCommon(run, "main");
        check(run.log.contains(MARK + "done"), "main: reached the end");
        check(run.log.contains("I/CorVane: --- APPPAUSE ---"), "main: pause line");
        check(run.log.contains("I/CorVane: --- APPRESUME ---"), "main: resume line");
        check(run.log.contains("I/CORVANE: Notification Pause"), "main: notification pause line");
        check(run.log.contains("I/CORVANE: TouchPhaseBegan, x = 120, y = 200, pointerId = 0"), "main: touch press line");
        check(run.log.contains("I/CORVANE: TouchPhaseEnded, x = 130, y = 200, pointerId = 0"), "main: touch release line");
        for (String line : run.log) {
            check(!line.contains(DEVICE_ID), "main: device id logged: " + line);
        }
        // A frame with game work logs; the first two of the three countdown
        // frames after a resume do nothing at all.
        check(!libraryLinesBetween(run.log, "frame 1", "frame 2").isEmpty(), "main: the first frame ran");
        List<String> countdown = libraryLinesBetween(run.log, "resume frame 1", "resume frame 3");
        check(countdown.isEmpty(), "main: game work in the resume countdown: " + countdown);
        check(!libraryLinesBetween(run.log, "resume frame 4", "resumed").isEmpty(),
              "main: the fourth render call after the resume runs a frame");
        check(run.log.contains("I/CORVANE: Host call isMediaPlaying raised an exception"),
              "main: the host's exception is reported");
    }

    private static void checkMissingRun(Run run) {
        check(run.exitCode == 0, "missing: exit code " + run.exitCode);
        checkCommon(run, "missing");
        check(run.log.contains(MARK + "done"), "missing: reached the end");
        for (String m : new String[] {"isMediaPlaying (I)I", "loadMovie (Ljava/lang/String;)I",
                                      "detectPhoneLang ()I", "playSound (IIFI)V",
                                      "getResourceFull (Ljava/lang/String;)[B",
                                      "getResourceLength (Ljava/lang/String;)I"}) {
            check(run.log.contains("I/CORVANE: Host method " + m + " not found"), "missing: " + m + " reported");
        }
    }

    private static void checkQuitRun(Run run) {
        check(run.exitCode == 0, "quit: exit code " + run.exitCode + " (nativeQuitGame ends the process with 0)");
        checkCommon(run, "quit");
        check(run.log.contains(MARK + "quit"), "quit: reached the quit");
        check(!run.log.contains(MARK + "after quit"), "quit: nativeQuitGame returned");
        check(run.log.contains("I/CORVANE: Host call detectPhoneLang raised an exception"),
              "quit: the host's exception at start is reported");
    }

    private static void checkQuitThreadRun(Run run) {
        check(run.exitCode == 0, "quitthread: exit code " + run.exitCode + " (the quit ends the process with 0)");
        checkCommon(run, "quitthread");
        check(run.log.contains(MARK + "quit from another thread"), "quitthread: reached the quit");
        check(!run.log.contains(MARK + "after quit") && !run.log.contains(MARK + "still running"),
              "quitthread: the quit ended the process");
        check(run.log.stream().noneMatch(l -> l.startsWith(MARK + "frames ran after the quit")),
              "quitthread: no frame ran after the quit");
    }

    private static void checkPromotionRun(Run run) {
        checkCommon(run, "promotion");
        for (String line : run.log) {
            check(!line.contains("ERROR: LeakSanitizer"), "promotion: leak: " + line);
        }
        check(run.exitCode == 0, "promotion: the child's checks pass (exit code " + run.exitCode + ")");
    }

    private static void checkMenuRun(Run run) {
        check(run.exitCode == 0, "menu: exit code " + run.exitCode);
        checkCommon(run, "menu");
        check(run.log.contains(MARK + "done"), "menu: reached the end");
    }

    private static void checkFailedStartRun(Run run, Path dir) {
        check(run.exitCode == HostMain.EXIT_START_FAILED,
              "nostart: exit code " + run.exitCode + " (a failed start is not a played run)");
        check(run.log.contains("I/CORVANE: Failed to initialize 3D shaders!"), "nostart: the cause is logged");
        check(!run.log.contains("I/CORVANE: App initialized successfully"), "nostart: no success line");
        check(run.out.stream().anyMatch(l -> l.startsWith("the game failed to start")),
              "nostart: the host reports the failed start");
        check(!Files.exists(dir.resolve("out").resolve("frame.png")), "nostart: no frame written");
        List<String> all = new ArrayList<>(run.out);
        all.addAll(run.log);
        for (String line : all) {
            check(!isJniCheckReport(line), "nostart: JNI check: " + line);
            check(!line.contains("ERROR: AddressSanitizer") && !line.contains("runtime error:"),
                  "nostart: sanitizer: " + line);
        }
    }

    /** A report of -Xcheck:jni: a pending exception, a leaked local reference, a bad argument. */
    static boolean isJniCheckReport(String line) {
        return line.contains("WARNING in native method") || line.contains("FATAL ERROR in native method")
            || line.startsWith("WARNING: JNI");
    }

    private static int count(List<String> lines, String line) {
        int n = 0;
        for (String l : lines) {
            if (l.equals(line)) {
                n++;
            }
        }
        return n;
    }

    /** The library's lines between two markers (empty when a marker is missing, which another check reports). */
    private static List<String> libraryLinesBetween(List<String> log, String from, String to) {
        int a = log.indexOf(MARK + from);
        int b = log.indexOf(MARK + to);
        List<String> lines = new ArrayList<>();
        check(a >= 0 && b > a, "markers " + from + " / " + to);
        for (int i = a + 1; a >= 0 && i < b; i++) {
            if (!log.get(i).startsWith(MARK)) {
                lines.add(log.get(i));
            }
        }
        return lines;
    }

    static void deleteTree(Path root) throws IOException {
        try (Stream<Path> paths = Files.walk(root)) {
            paths.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }

    // ---- child ----

    private static void runChild(String mode) throws InterruptedException {
        HostMain.loadLibraries();
        System.load(new File(System.getProperty("tarmiq.probelib")).getAbsolutePath());
        final int[] code = {0};
        Thread renderer = new Thread(() -> {
            try {
                switch (mode) {
                    case "main": mainScenario(); break;
                    case "missing": missingScenario(); break;
                    case "quit": quitScenario(); break;
                    case "quitthread": quitThreadScenario(); break;
                    case "menu": menuScenario(); break;
                    case "promotion": promotionScenario(); break;
                    default: failures.add("unknown mode " + mode); break;
                }
            } catch (Throwable t) {
                failures.add(mode + ": " + t);
                t.printStackTrace(System.out);
            }
            for (String f : failures) {
                System.out.println("FAILED: " + f);
            }
            code[0] = failures.isEmpty() ? 0 : 1;
        }, "GLThread");
        renderer.start();
        renderer.join();
        System.exit(code[0]);
    }

    private static void render(int frames) {
        for (int i = 0; i < frames; i++) {
            GameRenderer.drawFrame();
            HostMain.sleep(16);
        }
    }

    private static long start() {
        long surface = HostMain.startOnRendererThread();
        check(surface != 0, "headless EGL context");
        check(surface == 0 || HostMain.startResult() == 1, "the game starts (nativeInit answers 1)");
        return surface;
    }

    private static void mainScenario() throws IOException, InterruptedException {
        check(GameRenderer.nativeRender() == 0, "a render call before the start does nothing");
        long surface = start();
        if (surface == 0) {
            return;
        }
        for (int i = 1; i <= 30; i++) {
            mark("frame " + i);
            GameRenderer.nativeRender();
            HostMain.sleep(16);
        }
        mark("frame 31");
        check(UpCalls.count("detectPhoneLang()") >= 1, "the phone language is asked");
        check(UpCalls.calls().contains("loadMovie(tarmiq.mp4)"), "the intro asks the host to play tarmiq.mp4");

        Tarmiq.nativeGetInfo("US", DEVICE_ID, "HostPhone", "1.0");
        Tarmiq.nativeGetInfo(null, null, null, null);
        Tarmiq.nativeSetPhone(800);
        Tarmiq.nativeAccelerometer(0.5f, -0.25f, 9.75f);
        Tarmiq.nativeKeyDown(19, 0);
        Tarmiq.nativeKeyUp(19, 0);
        Tarmiq.nativeonTrackballEvent(1, 1);
        Tarmiq.nativeSetOrientation(-1);
        Tarmiq.nativeSetOrientation(1);
        check(Tarmiq.nativeGetCurrentStateID() == 0, "nativeGetCurrentStateID answers 0");
        check(CVMediaPlayer.nativeGetTotalSounds() == 180, "180 sounds");
        check(CVMediaPlayer.nativeGetTotalSoundsOfSameInstance() == 2, "2 instances per sound");
        CVMediaPlayer.nativeSetStopOnMusic(1, 0);

        GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_PRESS, 120, 200, 0);
        render(1);
        GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_MOVE, 130, 200, 0);
        GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_RELEASE, 130, 200, 0);
        render(1);
        check(Tarmiq.nativegetState(Tarmiq.KEY_MENU) == 0, "MENU answers 0");
        render(1);
        check(Tarmiq.nativegetState(5) == 1, "another key answers 1");
        check(Tarmiq.nativegetState(Tarmiq.KEY_BACK) == 0, "BACK answers 0");
        render(2);

        mark("pause");
        check(Tarmiq.nativeCanInterrupt() == 1, "no frame in progress between frames");
        Tarmiq.nativePause();
        check(GameRenderer.nativeRender() == 0, "no frame while paused");
        check(Tarmiq.nativeCanInterrupt() == 1, "interruptible while paused");
        Tarmiq.nativeResume();
        for (int i = 1; i <= 4; i++) {
            mark("resume frame " + i);
            check(GameRenderer.nativeRender() == 1, "render call " + i + " after the resume");
        }
        mark("resumed");
        render(5);
        Tarmiq.nativeOpenIGM();
        render(1);
        Tarmiq.nativeResumeInternal();
        render(2);
        check(GameRenderer.nativeInit(1) == 1, "a second nativeInit only records the lost context");
        render(2);

        soundChecks();
        interruptChecks();
        bridgeChecks();

        File png = new File(System.getProperty("tarmiqtest.dir"), "frame.png");
        check(HostEgl.writePng(surface, png.getPath()), "the frame is written");
        byte[] head = Arrays.copyOf(Files.readAllBytes(png.toPath()), 8);
        check(Arrays.equals(head, new byte[] {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}),
              "frame.png is a PNG");

        if (failures.isEmpty()) {
            mark("done");
            GameRenderer.nativeDone();
            failures.add("nativeDone returned");
        }
    }

    /** What the media player is asked to play, and the ends it reports on the renderer thread. */
    private static void soundChecks() {
        UpCalls.clear();
        CVMediaPlayer.setPlayFrames(5);
        check(HostProbe.playEffect(31, false) == 0, "the race start-up sound starts");
        check(HostProbe.playEffect(14, true) == 0, "the grind loop starts");
        List<String> calls = UpCalls.calls();
        check(calls.size() == 4 && calls.get(0).equals("setPitch(31,0,1.0)") && calls.get(1).startsWith("playSound(31,0,")
                  && calls.get(1).endsWith(",0)") && calls.get(3).startsWith("playSound(14,0,")
                  && calls.get(3).endsWith(",1)"),
              "pitch, then play, with the loop flag: " + calls);
        check(HostProbe.isMediaPlaying(31) == 1, "the host reports the sound playing");
        render(4);
        check(UpCalls.count("stopSound") == 0, "nothing ends before its frames: " + UpCalls.calls());
        render(1);
        check(CVMediaPlayer.endsReported().equals(List.of("31,0@GLThread")),
              "the end is reported on the renderer thread: " + CVMediaPlayer.endsReported());
        check(UpCalls.count("stopSound(31,0)") == 1, "the library stops the ended sound: " + UpCalls.calls());
        check(HostProbe.isMediaPlaying(31) == 0 && HostProbe.isMediaPlaying(14) == 1, "the loop still plays");
        render(10);
        check(UpCalls.count("stopSound") == 1, "a looping sound never ends");
        CVMediaPlayer.setPlayFrames(CVMediaPlayer.DEFAULT_PLAY_FRAMES);
    }

    /**
     * The host pauses and resumes the game from its own thread while the
     * renderer thread keeps drawing: only between frames, as nativeCanInterrupt
     * allows. The suspension pauses every sound.
     */
    private static void interruptChecks() throws InterruptedException {
        UpCalls.clear();
        final boolean[] done = {false, false};
        Thread hostThread = new Thread(() -> {
            done[0] = Tarmiq.onPause();
            HostMain.sleep(50);
            done[1] = Tarmiq.onResume();
        }, "HostThread");
        hostThread.start();
        while (hostThread.isAlive()) {
            GameRenderer.drawFrame();
            HostMain.sleep(2);
        }
        hostThread.join();
        check(done[0] && done[1], "the host's thread could pause and resume");
        check(UpCalls.count("pauseSound(14,0)") == 1, "the pause pauses the loop: " + UpCalls.calls());
        render(4); // the countdown after a resume
    }

    /** The JNI bridge's calls the game makes rarely or never, through the probe. */
    private static void bridgeChecks() {
        UpCalls.clear();
        HostProbe.playSound(7, 1, 0.5f, 1);
        HostProbe.openBrowser("http://example.org/");
        HostProbe.openXPR(1);
        check(UpCalls.calls().equals(List.of("playSound(7,1,0.5,1)", "openBrowser(http://example.org/)",
                                              "OpenXPR(1)")),
              "arguments reach the host in order: " + UpCalls.calls());

        UpCalls.setAnswer("loadMovie", 42);
        UpCalls.setAnswer("detectPhoneLang", 3);
        UpCalls.setAnswer("isWifiAlive", 0);
        check(HostProbe.loadMovie("x.mp4") == 42, "loadMovie answer");
        check(HostProbe.detectPhoneLang() == 3, "detectPhoneLang answer");
        check(HostProbe.phoneManufacturer() == 3, "the manufacturer query is detectPhoneLang again");
        check(HostProbe.isWifiAlive() == 0, "isWifiAlive answer");

        // An exception in the host is cleared: the next call works and nothing
        // is thrown here.
        UpCalls.setAnswer("isMediaPlaying", 1);
        UpCalls.setFailing("isMediaPlaying", true);
        check(HostProbe.isMediaPlaying(3) == 0, "a failing host call answers 0");
        UpCalls.setFailing("isMediaPlaying", false);
        check(HostProbe.isMediaPlaying(3) == 1, "the next call works");

        byte[] resource = new byte[100];
        for (int i = 0; i < resource.length; i++) {
            resource[i] = (byte) (i + 1);
        }
        UpCalls.setResource("res.bin", resource);
        byte[] exact = new byte[100];
        check(HostProbe.resourceFull("res.bin", exact) == 100 && Arrays.equals(exact, resource),
              "the whole resource fits its buffer");
        byte[] small = new byte[50];
        check(HostProbe.resourceFull("res.bin", small) == -1 && Arrays.equals(small, new byte[50]),
              "a resource larger than the buffer is refused, nothing copied");
        check(HostProbe.resourceFull("none.bin", new byte[8]) == -1, "a missing resource");
        check(Arrays.equals(HostProbe.resourceBytes("res.bin", 10, 20), Arrays.copyOfRange(resource, 10, 30)),
              "a part of the resource");
        check(HostProbe.resourceBytes("res.bin", 90, 20) == null, "a part past the end");
        check(HostProbe.resourceBytes("none.bin", 0, 4) == null, "a part of a missing resource");
        check(HostProbe.resourceLength("res.bin") == 100, "resource length");
        check(HostProbe.resourceLength("none.bin") == -1, "missing resource length");

        // Local references of strings and arrays are deleted after each call
        // (the JNI checks would report them piling up in this one frame).
        UpCalls.setAnswer("loadMovie", 0);
        check(HostProbe.repeatTextCalls("res.bin", 200) == 200 * (100 + 100 + 1), "repeated calls");
    }

    private static void missingScenario() {
        long surface = start();
        if (surface == 0) {
            return;
        }
        render(10);
        check(HostProbe.isMediaPlaying(1) == 0, "missing isMediaPlaying answers 0");
        check(HostProbe.loadMovie("x.mp4") == 0, "missing loadMovie answers 0");
        check(HostProbe.detectPhoneLang() == 0, "missing detectPhoneLang answers 0");
        check(HostProbe.resourceLength("res.bin") == 0, "missing getResourceLength answers 0");
        check(HostProbe.resourceFull("res.bin", new byte[4]) == 0, "missing getResourceFull answers 0");
        HostProbe.playSound(1, 0, 1.0f, 0);
        check(UpCalls.count("playSound") == 0, "playSound of another signature is not called");
        check(UpCalls.count("loadMovie") == 0 && UpCalls.count("detectPhoneLang") == 0, "missing methods not called");
        check(HostProbe.noOfTouch() == 2, "a present method still works");
        check(HostProbe.resourceBytes("res.bin", 0, 4) == null, "getResourceBytes answers null");
        check(UpCalls.count("getResourceBytes(res.bin,0,4)") == 1, "getResourceBytes is called");
        if (failures.isEmpty()) {
            mark("done");
        }
    }

    /**
     * A generated front-end movie played as the menus: the frame draws it, a
     * tap through the touch entry point presses and releases its button, the
     * button's animation delivers the click and its command opens the next
     * screen.
     */
    /** A tap at a point of the promotion module's logical portrait screen (320 x 480). */
    private static void tapPromotion(float x, float y) {
        int w = HostMain.surfaceWidth();
        int h = HostMain.surfaceHeight();
        int sx = Math.round(y * w / 480f);
        int sy = Math.round(h - x * h / 320f);
        GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_PRESS, sx, sy, 0);
        render(1);
        GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_RELEASE, sx, sy, 0);
        render(1);
    }

    /** The PNG pixel (top row first) that shows logical point (x, y) of the promotion screen. */
    private static int promotionPixel(BufferedImage image, float x, float y) {
        int px = Math.min(image.getWidth() - 1, (int) (y * image.getWidth() / 480f));
        int py = Math.min(image.getHeight() - 1, (int) (x * image.getHeight() / 320f));
        return image.getRGB(px, py) & 0xFFFFFF;
    }

    private static boolean near(int rgb, int r, int g, int b) {
        return Math.abs((rgb >> 16 & 0xFF) - r) <= 30 && Math.abs((rgb >> 8 & 0xFF) - g) <= 30
            && Math.abs((rgb & 0xFF) - b) <= 30;
    }

    /**
     * The promotion screen on the demo data: opened by the probe (nothing in the
     * front end opens it yet), frames by the renderer, taps by the touch entry, the
     * buy link through the browser up-call, back twice to the main menu. Its
     * frames stay in the working folder as promotion-*.png.
     */
    private static void promotionScenario() throws IOException {
        long surface = start();
        if (surface == 0) {
            return;
        }
        render(2);
        Tarmiq.nativeGetInfo("US", DEVICE_ID, "HostPhone", "1.0");
        check(Arrays.equals(HostProbe.promotionDeviceTexts(), new String[] {"US", DEVICE_ID, "HostPhone", "1.0"}),
              "nativeGetInfo gives the module its device texts: " + Arrays.toString(HostProbe.promotionDeviceTexts()));
        check(HostProbe.openPromotion() == 1, "the probe opens the promotion state");
        int frames = 0;
        while (HostProbe.promotionState() != 6 && frames < 400) {
            render(1);
            frames++;
        }
        check(HostProbe.promotionState() == 6, "the promotion screen browses (after " + frames + " frames)");
        if (HostProbe.promotionState() != 6) {
            return;
        }
        render(30); // the covers come to rest

        // The cover right of the middle one comes to the middle.
        float[] side = HostProbe.promotionCover(1);
        check(side != null, "the BS page has a second cover");
        if (side == null) {
            return;
        }
        tapPromotion(side[0], side[1]);
        render(40);
        check(HostProbe.promotionCurrentCover() == 1, "a tap on the side cover brings it to the middle");

        File png = new File(System.getProperty("user.dir"), "promotion-browse.png");
        check(HostEgl.writePng(surface, png.getPath()), "the browse frame is written");
        BufferedImage image = ImageIO.read(png);
        float[] front = HostProbe.promotionCover(1);
        check(image != null && front != null, "the browse frame reads back");
        if (image == null || front == null) {
            return;
        }
        int cover = promotionPixel(image, front[0], front[1]);
        check(near(cover, 40, 200, 60), String.format("the front cover shows its colour: %06x", cover));
        int tabBar = promotionPixel(image, 10, 440);
        check(near(tabBar, 50, 50, 50), String.format("the tab bar is drawn: %06x", tabBar));
        int background = promotionPixel(image, 280, 380);
        check((background & 0xFF) > (background >> 16 & 0xFF) + 20 && (background & 0xFF) > (background >> 8 & 0xFF) + 10,
              String.format("the blue background shows beside the covers: %06x", background));

        // The middle cover opens its page; its buy button opens the game's link.
        tapPromotion(front[0], front[1]);
        render(3);
        String game = HostProbe.promotionInfoGame();
        check(game != null, "a tap on the middle cover opens its page");
        File info = new File(System.getProperty("user.dir"), "promotion-info.png");
        check(HostEgl.writePng(surface, info.getPath()), "the information page frame is written");
        UpCalls.clear();
        tapPromotion(249, 132);
        render(3);
        String link = "http://promotion.xpr.invalid/redir/?from=TQRX1&op=KWNL&game=" + game + "&country=US&lg="
            + HostProbe.promotionLanguage() + "&udid=" + DEVICE_ID + "&ver=1.4.0&d=HostPhone&f=1.0";
        List<String> browser = new ArrayList<>();
        for (String call : UpCalls.calls()) {
            if (call.startsWith("MyOpenBrowser(")) {
                browser.add(call);
            }
        }
        check(browser.equals(List.of("MyOpenBrowser(" + link + ")")),
              "the buy button opens the game's link once: " + browser);

        // Back leaves the page, back again leaves the module for the main menu.
        check(Tarmiq.nativegetState(Tarmiq.KEY_BACK) == 0, "BACK on the information page");
        render(3);
        check(HostProbe.promotionInfoGame() == null, "back returns from the information page");
        check(Tarmiq.nativegetState(Tarmiq.KEY_BACK) == 0, "BACK on the BS page");
        frames = 0;
        while (!"MainMenu".equals(HostProbe.currentMenu()) && frames < 900) {
            render(1);
            frames++;
        }
        check(HostProbe.promotionState() == -3, "the module is freed");
        check("MainMenu".equals(HostProbe.currentMenu()),
              "the main-menu loader shows \"MainMenu\" (after " + frames + " frames): " + HostProbe.currentMenu());
    }

    private static void menuScenario() {
        long surface = start();
        if (surface == 0) {
            return;
        }
        render(2);
        check(HostProbe.openFrontEnd() == 1, "the front-end movie plays");
        render(2);
        final int red = 0xC82828FF;
        final int blue = 0x1050C0FF;
        int h = HostMain.SURFACE_HEIGHT;
        check(HostProbe.pixelAt(400, 240, h) == red, "the button is drawn: "
              + Integer.toHexString(HostProbe.pixelAt(400, 240, h)));
        check(HostProbe.pixelAt(100, 100, h) == blue, "the screen is drawn: "
              + Integer.toHexString(HostProbe.pixelAt(100, 100, h)));

        GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_PRESS, 400, 240, 0);
        render(1);
        GameGLSurfaceView.nativeOnTouch(GameGLSurfaceView.ACTION_RELEASE, 400, 240, 0);
        render(1);
        // The frames run on the real clock: a slow frame may already end the
        // button's animation, so only the start of the journal is fixed here.
        List<String> tapped = Arrays.asList(HostProbe.menuJournal());
        check(tapped.size() >= 4
                  && tapped.subList(0, 4).equals(
                      List.of("FOCUS_IN btnPlay", "ROLL_OVER btnPlay", "PRESS btnPlay", "RELEASE btnPlay")),
              "the tap's events: " + tapped);
        render(12);
        List<String> all = Arrays.asList(HostProbe.menuJournal());
        check(all.size() >= 6 && all.get(4).equals("FSCommand PushMenu Options") && all.get(5).equals("CLICKED btnPlay"),
              "the click after the animation, its command first: " + all);
        check("Options".equals(HostProbe.currentMenu()), "the command opened Options: " + HostProbe.currentMenu());
        if (failures.isEmpty()) {
            mark("done");
        }
    }

    private static final int QUIT_THREAD_FRAMES = 500;
    private static final int QUIT_AFTER_FRAMES = 60;
    private static volatile int framesDrawn = 0;
    private static volatile boolean quitAsked = false;

    /**
     * The host's quit from another thread while the renderer thread draws
     * 500 frames back to back: the quit waits for the frame in progress,
     * frees the game and ends the process with 0; the frames drawn after it
     * do no game work (only those that began before the quit reached the
     * library may run).
     */
    private static void quitThreadScenario() {
        long surface = start();
        if (surface == 0) {
            return;
        }
        Thread quitter = new Thread(() -> {
            while (framesDrawn < QUIT_AFTER_FRAMES) {
                HostMain.sleep(1);
            }
            mark("quit from another thread");
            quitAsked = true;
            Tarmiq.nativeQuitGame();
            mark("after quit");
        }, "QuitThread");
        quitter.start();
        // Frames that begin between the flag above and the quit's own start
        // still run; once one answers 0 (the quit has begun), none may run.
        boolean stopped = false;
        int ranAfterQuit = 0;
        for (int i = 1; i <= QUIT_THREAD_FRAMES; i++) {
            boolean asked = quitAsked;
            int ran = GameRenderer.drawFrame();
            if (asked && ran == 0) {
                stopped = true;
            } else if (stopped && ran == 1) {
                ranAfterQuit++;
            }
            framesDrawn = i;
        }
        if (ranAfterQuit > 0) {
            mark("frames ran after the quit: " + ranAfterQuit);
        }
        // The quit ends the process on its own thread.
        HostMain.sleep(10000);
        mark("still running");
        failures.add("quitthread: the quit did not end the process");
    }

    private static void quitScenario() {
        UpCalls.setFailing("detectPhoneLang", true);
        UpCalls.setFailing("loadMovie", true);
        long surface = start();
        if (surface == 0) {
            return;
        }
        render(10);
        check(UpCalls.count("detectPhoneLang") >= 1, "the phone language is asked");
        if (!failures.isEmpty()) {
            return;
        }
        mark("quit");
        Tarmiq.nativeQuitGame();
        mark("after quit");
        System.exit(EXIT_QUIT_RETURNED);
    }
}
