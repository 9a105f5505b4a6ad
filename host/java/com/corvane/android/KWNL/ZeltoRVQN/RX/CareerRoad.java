package com.corvane.android.KWNL.ZeltoRVQN.RX;

import java.util.List;

/**
 * A road of the career: from the main menu through the career's screens to
 * the start of a race, the race won (on the podium, or the test passed), the
 * end menu's rewards button, the reward screens (the prize and the money,
 * the prize car on its turntable), the screen the rewards go back to, and
 * from there back to the main menu. A race that earns no rewards stops the
 * road: the player does not try again.
 */
abstract class CareerRoad implements Road {
    /** The end menu's button that opens the rewards (or the next race). */
    static final String END_NEXT = "EndMenu.btnNextEv";
    static final String PRIZE_SCREEN = "FirstEventsScreen";
    static final String CAR_SCREEN = "secondEventsScreen";
    /** The clip the prize car is drawn into. */
    static final String PRIZE_CAR = CAR_SCREEN + ".screen_award.RenderCar";
    // Frames a reward screen is shown once it has settled before it is left:
    // the car turns meanwhile and the screen's picture is taken.
    private static final int REWARD_LINGER = 30;
    // Frames the end menu may take to offer its rewards before the road gives up.
    private static final int END_MENU_PATIENCE = 300;

    private boolean started = false;  // the profile at the start was printed
    private boolean raced = false;    // the race's end menu was reached
    private boolean rewarded = false; // the reward screens were reached
    private boolean returned = false; // the screen the rewards go back to was reached
    private boolean done = false;
    private String lingering;         // the reward screen being looked at
    private int lingerFrom;           // the frame it first could be tapped
    private int endMenuFrom = -1;     // the first frame the end menu could be tapped

    /** The taps from the main menu to the start of the race (its last step starts it). */
    abstract List<String> route();

    /** The front-end screen the rewards go back to. */
    abstract String returnScreen();

    /** What the race's end menu shows of the result, as a line of the road. */
    abstract String endMenuResult();

    @Override
    public boolean done() {
        return done;
    }

    @Override
    public void onMenu(Player player) {
        switch (player.label()) {
            case "front end": frontEnd(player); break;
            case "race end": raceEnd(player); break;
            case "rewards": rewards(player); break;
            default: break;
        }
    }

    private void frontEnd(Player player) {
        String top = player.screen();
        if (!started) {
            started = true;
            player.print(name() + ": at the start, " + profileLine());
        }
        if (!rewarded) {
            if (raced) {
                player.stop("the race earned no rewards; the front end shows " + top);
            } else if (player.waited() && top != null) {
                player.tapStep(route(), "MainMenu");
            }
            return;
        }
        if (!returned) {
            if (returnScreen().equals(top)) {
                returned = true;
                player.print(name() + ": the rewards went back to " + top + ", " + profileLine());
            } else if (top != null && player.waited()) {
                player.stop("the rewards went back to " + top + ", not " + returnScreen());
            }
            return;
        }
        if ("MainMenu".equals(top)) {
            done = true;
        } else if (top != null && player.waited()) {
            player.tapStep(List.of(), "MainMenu");
        }
    }

    private void raceEnd(Player player) {
        raced = true;
        if (!player.waited()) {
            return;
        }
        if (endMenuFrom < 0) {
            endMenuFrom = player.frame();
            player.print(name() + ": " + endMenuResult());
        }
        if (player.tapToLeave(END_NEXT)) {
            return;
        }
        if (player.frame() - endMenuFrom > END_MENU_PATIENCE) {
            float[] race = player.lastRace();
            player.stop("the end menu offers no rewards (the player ranked "
                        + (race != null ? (int) race[PlayProbe.PLAYER_RANK] + " of " + (int) race[PlayProbe.RACE_CARS]
                                        : "unknown")
                        + ")");
        }
    }

    private void rewards(Player player) {
        rewarded = true;
        String top = player.screen();
        if (top == null || !player.waited()) {
            return;
        }
        if (!top.equals(lingering)) {
            lingering = top;
            lingerFrom = player.frame();
            report(player, top);
            return;
        }
        if (player.frame() - lingerFrom < REWARD_LINGER) {
            return;
        }
        if (!player.tapToLeave(top + ".btnContinue") && !player.tapToLeave(top + ".btnBackEvent")) {
            player.stop("the reward screen " + top + " has no way on");
        }
    }

    /** What a reward screen shows, as the driver's lines. */
    private void report(Player player, String screen) {
        int movie = PlayProbe.MOVIE_REWARDS;
        if (screen.equals(PRIZE_SCREEN)) {
            String events = PRIZE_SCREEN + ".screen_events.";
            player.print("rewards: " + PRIZE_SCREEN + ": " + shown(PlayProbe.text(movie, events + "txtEventTile"))
                         + ", prize " + shown(PlayProbe.text(movie, events + "money.moneyAnim.txtCredits"))
                         + ", money " + shown(PlayProbe.text(movie, events + "myMoney.moneyAnim.txtCredits")));
        } else if (screen.equals(CAR_SCREEN)) {
            player.print("rewards: " + CAR_SCREEN + ": the prize car "
                         + shown(PlayProbe.text(movie, CAR_SCREEN + ".screen_award.txtPrizeTitle")));
            player.printCarRect(PRIZE_CAR);
        } else {
            player.print("rewards: " + screen);
        }
    }

    /**
     * "profile: money M; cars C C; medals W W W W": the active profile's
     * money, its cars' database indexes and the medal word of each licence
     * class (2 bits a test), as the probe reads them.
     */
    static String profileLine() {
        int[] profile = PlayProbe.profile();
        int[] cars = PlayProbe.profileCars();
        if (profile == null || cars == null) {
            return "profile: none";
        }
        StringBuilder b = new StringBuilder("profile: money " + profile[PlayProbe.PROFILE_MONEY] + "; cars");
        for (int car : cars) {
            b.append(' ').append(car);
        }
        b.append("; medals");
        for (int l = 0; l < PlayProbe.PROFILE_LICENCES; l++) {
            b.append(' ').append(profile[PlayProbe.PROFILE_MEDALS + l]);
        }
        return b.toString();
    }

    static String shown(String text) {
        return text == null ? "(none)" : "\"" + text + "\"";
    }
}
