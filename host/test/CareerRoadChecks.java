package tarmiqtest;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import javax.imageio.ImageIO;

/**
 * The career's roads through a real JVM: the career event (the events and
 * their races, the race on the podium, the rewards with the prize car, back
 * to the events and the main menu) and the licence test (the licence
 * classes and tests, the test passed, its rewards, back to the career map
 * and the main menu). Each checks the states and screens in order with
 * their kinds, what the rewards show, the profile after the rewards and as
 * a second run loads it from the save folder (the prize money, the prize
 * car, the medal), the save made through the atomic writer, and the prize
 * car drawn over the car screen's panel.
 */
final class CareerRoadChecks {
    private CareerRoadChecks() {}

    private static final String SIZE = "240x160";
    private static final Pattern PROFILE =
        Pattern.compile("frame +\\d+:   (.+?),? profile: money (-?\\d+); cars([ \\d]*); medals([ \\d]+)");
    private static final Pattern PRIZE =
        Pattern.compile("frame +\\d+:   rewards: FirstEventsScreen: (.*), prize \"([^\"]*)\", money \"([^\"]*)\"");
    private static final Pattern CAR_RECT =
        Pattern.compile("frame +\\d+:   car rectangle secondEventsScreen: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)");
    private static final Pattern PRIZE_CAR =
        Pattern.compile("frame +\\d+:   rewards: secondEventsScreen: the prize car \"([^\"]*)\"");

    /** The profile as a line of the driver gives it. */
    private record Profile(int money, List<Integer> cars, List<Integer> medals) {}

    /** A place of the road: its label, its screen (null: any) and its kind. */
    private record Place(String label, String screen, int kind) {}

    private static final Place[] EVENT_ROAD = {
        new Place("front end", "MainMenu", 2), new Place("front end", "CareerMapMenu", 2),
        new Place("front end", "RaceCenterMenu", 2), new Place("front end", "EventsMenu", 2),
        new Place("front end", "SubEventsMenu", 2), new Place("race loader", null, 8), new Place("race", null, 1),
        new Place("race end", "EndMenu", 6), new Place("reward loader", null, 8),
        new Place("rewards", "FirstEventsScreen", 7), new Place("rewards", "secondEventsScreen", 7),
        new Place("main-menu loader", null, 8), new Place("front end", "EventsMenu", 2),
        new Place("front end", "MainMenu", 2),
    };

    private static final Place[] LICENCE_ROAD = {
        new Place("front end", "MainMenu", 2), new Place("front end", "CareerMapMenu", 2),
        new Place("front end", "LicenseClassMenu", 2), new Place("front end", "LicenseMenu", 2),
        new Place("race loader", null, 8), new Place("race", null, 1), new Place("race end", "EndMenu", 6),
        new Place("reward loader", null, 8), new Place("rewards", "FirstEventsScreen", 7),
        new Place("rewards", "secondEventsScreen", 7), new Place("main-menu loader", null, 8),
        new Place("front end", "CareerMapMenu", 2),
        new Place("front end", "MainMenu", 2),
    };

    /** The career event: the demo cup on the podium wins its cash and the demo GT. */
    static void checkEvent(Path base) throws IOException, InterruptedException {
        HostTest.Run run = playCareer(base, "event", EVENT_ROAD);
        Profile before = profile(run, "event: at the start");
        Profile after = profile(run, "event: the rewards went back to EventsMenu");
        Matcher prize = last(run, PRIZE);
        RoadTest.check(prize != null && prize.group(1).equals("\"Demo Cup\""),
                       "event: the prize screen names the demo cup: " + (prize != null ? prize.group(1) : "none"));
        Matcher car = last(run, PRIZE_CAR);
        RoadTest.check(car != null && car.group(1).equals("Demo GT"),
                       "event: the car screen shows the demo GT: " + (car != null ? car.group(1) : "none"));
        if (before != null && after != null && prize != null) {
            int cash = amount(prize.group(2));
            RoadTest.check(cash > 0, "event: the event pays a prize: " + prize.group(2));
            RoadTest.check(after.money() >= before.money() + cash,
                           "event: the prize is paid: " + before.money() + " + " + cash + " -> " + after.money());
            RoadTest.check(amount(prize.group(3)) == after.money(),
                           "event: the prize screen shows the money the profile holds: " + prize.group(3) + " vs "
                               + after.money());
            RoadTest.check(after.cars().size() == before.cars().size() + 1
                               && after.cars().subList(0, before.cars().size()).equals(before.cars()),
                           "event: the prize car is added to the cars: " + before.cars() + " -> " + after.cars());
        }
        checkSaved(base, "event", after);
        checkCarOverBackdrop(run, base.resolve("event").resolve("out"));
    }

    /**
     * The event's road on a reward movie whose car screen lacks the prize
     * car's backdrop ("GarageScene"): the screen says so in the log, the car
     * is drawn over the screen's panel, and the road goes on to its end.
     */
    static void checkRewardWithoutBackdrop(Path base) throws IOException, InterruptedException {
        String mode = "rewardfault";
        HostTest.Run run = RoadTest.play(base, mode, List.of("--leave-out", "RewardsMenu.swf:secondEventsScreen.GarageScene"),
                                         assets -> {}, "--road", "event", "--until", "front-end", "--every", "0", "--frame-ms", "0",
                                         "--frames", "10000000", "--size", SIZE);
        RoadTest.check(run.exitCode == 0, mode + ": exit code " + run.exitCode);
        RoadTest.check(run.log.contains("I/CORVANE: Prize car screen: no clip \"GarageScene\" beside"
                                        + " \"secondEventsScreen.screen_award.RenderCar\": the prize car is drawn"
                                        + " without its backdrop"),
                       mode + ": the missing backdrop is logged");
        List<String> tops = RoadTest.topScreens(run);
        int car = tops.indexOf("secondEventsScreen");
        RoadTest.check(car >= 0 && tops.subList(car, tops.size()).contains("EventsMenu")
                           && tops.get(tops.size() - 1).equals("MainMenu"),
                       mode + ": the road goes on after the car screen: " + tops);
        RoadTest.checkCarOverPanel(mode, run, base.resolve(mode).resolve("out"), "secondEventsScreen");
    }

    /**
     * The car screen's first settled PNG: in the car rectangle the driver
     * printed, the prize car and its backdrop cover the screen's panel (the
     * car alone over the panel is the backdrop-less run's check).
     */
    private static void checkCarOverBackdrop(HostTest.Run run, Path out) throws IOException {
        Matcher rect = last(run, CAR_RECT);
        String png = RoadTest.screenPng(out, "secondEventsScreen");
        RoadTest.check(rect != null && png != null, "event: the car screen's PNG and car rectangle");
        if (rect == null || png == null) {
            return;
        }
        BufferedImage image = ImageIO.read(out.resolve(png).toFile());
        int panel = RoadTest.panelColour(image);
        int off = 0;
        int all = 0;
        for (int y = Integer.parseInt(rect.group(2)); y < Math.min(Integer.parseInt(rect.group(4)), image.getHeight()); y++) {
            for (int x = Integer.parseInt(rect.group(1)); x < Math.min(Integer.parseInt(rect.group(3)), image.getWidth()); x++) {
                all++;
                int rgb = image.getRGB(x, y) & 0xFFFFFF;
                off += RoadTest.near(rgb, panel >> 16 & 0xFF, panel >> 8 & 0xFF, panel & 0xFF) ? 0 : 1;
            }
        }
        RoadTest.check(all > 0 && off * 10 >= all * 9, "event: " + png + ": the car and its backdrop cover "
                                                           + off + " of " + all + " pixels of the car rectangle");
    }

    /** The licence test: passed, its medal is kept and the licence's rewards are given. */
    static void checkLicence(Path base) throws IOException, InterruptedException {
        HostTest.Run run = playCareer(base, "licence", LICENCE_ROAD);
        Profile before = profile(run, "licence: at the start");
        Profile after = profile(run, "licence: the rewards went back to CareerMapMenu");
        RoadTest.check(run.out.stream().anyMatch(l -> l.contains("licence: LicensePopup: time ")),
                       "licence: the end menu shows the test passed");
        Matcher prize = last(run, PRIZE);
        RoadTest.check(prize != null && prize.group(1).equals("\"Licence passed\""),
                       "licence: the prize screen's title: " + (prize != null ? prize.group(1) : "none"));
        if (before != null && after != null && prize != null) {
            int test = after.medals().get(0) & 3; // licence C, its first test
            RoadTest.check((before.medals().get(0) & 3) == 0 && test >= 1 && test <= 3,
                           "licence: the test's medal is kept: " + before.medals() + " -> " + after.medals());
            int cash = amount(prize.group(2));
            RoadTest.check(cash > 0 && after.money() == before.money() + cash,
                           "licence: the licence's prize is paid: " + before.money() + " + " + prize.group(2) + " -> "
                               + after.money());
            RoadTest.check(after.cars().size() == before.cars().size() + 1,
                           "licence: the licence's prize car is added: " + before.cars() + " -> " + after.cars());
        }
        checkSaved(base, "licence", after);
    }

    /**
     * The road from the demo data and profile: exit 0, the places in order
     * with their kinds, and the save folder left with whole files only, the
     * profile replaced by the atomic writer.
     */
    private static HostTest.Run playCareer(Path base, String mode, Place[] road)
        throws IOException, InterruptedException {
        Path saves = base.resolve(mode).resolve("saves");
        Path profile = saves.resolve("Profile.0.tqs");
        Object[] inode = new Object[1];
        HostTest.Run run = RoadTest.play(base, mode, assets -> inode[0] = Files.getAttribute(profile, "unix:ino"),
                                         "--road", mode, "--until", "front-end", "--every", "0", "--frame-ms", "0", "--frames", "10000000",
                                         "--size", SIZE);
        RoadTest.check(run.exitCode == 0, mode + ": exit code " + run.exitCode);
        List<RoadTest.Passage> passed = RoadTest.passages(run);
        int at = 0;
        for (RoadTest.Passage p : passed) {
            if (at < road.length && p.label.equals(road[at].label())
                && (road[at].screen() == null || road[at].screen().equals(p.screen))) {
                RoadTest.check(p.kind == road[at].kind(),
                               mode + ": " + p.label + " " + p.screen + " answers kind " + p.kind);
                at++;
            }
            RoadTest.check(!p.label.equals("error state"), mode + ": the error state at frame " + p.frame);
        }
        StringBuilder seen = new StringBuilder();
        for (RoadTest.Passage p : passed) {
            seen.append(seen.length() > 0 ? ", " : "").append(p.label).append(p.screen != null ? " " + p.screen : "");
        }
        RoadTest.check(at == road.length, mode + ": stopped after " + (at > 0 ? road[at - 1] : "nothing")
                                              + "; passed " + seen);
        RoadTest.check(!Files.getAttribute(profile, "unix:ino").equals(inode[0]),
                       mode + ": the profile is replaced, not written in place");
        try (Stream<Path> files = Files.list(saves)) {
            List<String> names = files.map(p -> p.getFileName().toString()).toList();
            RoadTest.check(names.stream().noneMatch(n -> n.contains(".tmp") || n.endsWith(".bad")),
                           mode + ": only whole save files: " + names);
        }
        return run;
    }

    /** A second run on the road's save folder reads the profile the road left. */
    private static void checkSaved(Path base, String mode, Profile after) throws IOException, InterruptedException {
        Path saves = base.resolve(mode).resolve("saves");
        String again = mode + "-saved";
        HostTest.Run run = RoadTest.play(base, again, assets -> {
            try (Stream<Path> files = Files.list(saves)) {
                for (Path file : files.toList()) {
                    Files.copy(file, assets.resolveSibling("saves").resolve(file.getFileName()),
                               StandardCopyOption.REPLACE_EXISTING);
                }
            }
        }, "--road", "profile", "--every", "0", "--frame-ms", "0", "--size", SIZE);
        RoadTest.check(run.exitCode == 0, again + ": exit code " + run.exitCode);
        Profile saved = profile(run, "profile road: the saved");
        RoadTest.check(saved != null && saved.equals(after),
                       again + ": the saved profile holds what the road won: " + saved + " vs " + after);
    }

    /** The profile of the driver's line that starts with the prefix, null (and a failure) without one. */
    private static Profile profile(HostTest.Run run, String prefix) {
        for (String line : run.out) {
            Matcher m = PROFILE.matcher(line);
            if (m.matches() && m.group(1).equals(prefix)) {
                return new Profile(Integer.parseInt(m.group(2)), numbers(m.group(3)), numbers(m.group(4)));
            }
        }
        RoadTest.check(false, "no line \"" + prefix + " profile: ...\"");
        return null;
    }

    private static List<Integer> numbers(String list) {
        List<Integer> out = new ArrayList<>();
        for (String n : list.trim().split(" +")) {
            if (!n.isEmpty()) {
                out.add(Integer.parseInt(n));
            }
        }
        return out;
    }

    /** A money text's amount ("11,000 $": 11000). */
    private static int amount(String text) {
        String digits = text.replaceAll("[^0-9]", "");
        return digits.isEmpty() ? -1 : Integer.parseInt(digits);
    }

    private static Matcher last(HostTest.Run run, Pattern pattern) {
        Matcher found = null;
        for (String line : run.out) {
            Matcher m = pattern.matcher(line);
            if (m.matches()) {
                found = m;
            }
        }
        return found;
    }
}
