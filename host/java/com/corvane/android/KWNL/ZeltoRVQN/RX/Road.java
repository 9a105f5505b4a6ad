package com.corvane.android.KWNL.ZeltoRVQN.RX;

import java.util.List;

/**
 * One road the play driver plays through the menus, from the front end's main
 * menu back to it: which screens it passes and which clips it taps there. The
 * driver plays the start-up screens, drives every race and calls the road on
 * each frame of a menu; the road reads the screen through {@link PlayProbe}
 * and taps through its {@link Player}, whose taps go through the library's
 * touch entry points.
 */
interface Road {
    /** Its name, as --road names it: "quick", "event", "licence". */
    String name();

    /**
     * One frame on a menu of the road: the front end ("front end"), the
     * in-race menus ("in-race menu", "race end"), the replay under its bar
     * ("replay") or the rewards ("rewards"), as {@link Player#label()} says.
     * Called on every such frame; a tap waits for {@link Player#waited()}.
     */
    void onMenu(Player player);

    /** Whether the road has reached its end (the front end's main menu after its race and what follows it). */
    boolean done();

    /** What the driver offers a road on a frame of a menu. */
    interface Player {
        /** The frame number. */
        int frame();

        /** Where the driver is: "front end", "in-race menu", "race end", "replay" or "rewards". */
        String label();

        /**
         * The movie of that place (PlayProbe.MOVIE_FRONT_END, MOVIE_IN_GAME_MENUS for
         * the in-race menus, the race's end and the replay, MOVIE_REWARDS).
         */
        int movie();

        /** The top screen of that movie, null when it has none. */
        String screen();

        /** Whether the screen has settled and the last tap has been answered: the road may tap now. */
        boolean waited();

        /** Taps the middle of a shown clip of the movie ("Screen.clip" path); false when it is missing or hidden. */
        boolean tap(String path);

        /** A tap that leaves the screen: the next {@link #waited()} also waits for the screen to change. */
        boolean tapToLeave(String path);

        /**
         * The next step of a route (taps from home, as in {@link VisitRoutes}) when the top
         * screen is the step's screen; off the route, back towards home by the top screen's "btnBack".
         */
        void tapStep(List<String> route, String home);

        /** Prints "frame N:   what" (a line of the road, indented under the place). */
        void print(String what);

        /**
         * Prints "frame N:   car rectangle SCREEN: left top right bottom" with the
         * shown clip's rectangle (surface pixels), for the checks of a car drawn there;
         * the rectangle, or null (and a line saying so) when the clip is not shown.
         */
        int[] printCarRect(String path);

        /** The last race of the road as the driver saw it (PlayProbe.race() indexes), null before one. */
        float[] lastRace();

        /** The cars' ranks of that race (PlayProbe.ranks()), null before one. */
        int[] lastRanks();

        /** The road cannot go on: the driver stops with its "stopped" exit code, giving why. */
        void stop(String why);
    }
}
