package com.corvane.android.KWNL.ZeltoRVQN.RX;

/**
 * What the play driver sees of the running game (libtarmiqplay.so): the top
 * state, the movies' screens and clips, the race. It only reads, between two
 * frames on the renderer thread; the driver's inputs go through the
 * library's entry points.
 */
public final class PlayProbe {
    private PlayProbe() {}

    public static final int MOVIE_FRONT_END = 0;
    public static final int MOVIE_HUD = 1;
    public static final int MOVIE_IN_GAME_MENUS = 2;
    public static final int MOVIE_REWARDS = 3;

    /** Indexes of {@link #race()}. */
    public static final int RACE_STATE = 0;
    public static final int RACE_CARS = 1;
    public static final int RACE_LAPS = 2;
    public static final int PLAYER_LAP = 3;
    public static final int PLAYER_RANK = 4;
    public static final int PLAYER_FINISHED = 5;
    public static final int PLAYER_SPEED = 6;
    public static final int TARGET_FORWARD = 7;
    public static final int TARGET_SIDE = 8;
    public static final int WHEELBASE = 9;
    public static final int STEERING_LOCK = 10;
    public static final int PLAYER_SECTION = 11; // the road section ahead of the car

    /** The kind the top state answers (1 race, 2 menu, 6 in-race menu, 8 loader, 10 intro...), 0 none, -1 no state. */
    public static native int stateKind();

    /** The class of the top state, null without one. */
    public static native String stateName();

    /** The top screen of a movie (MOVIE_*), null when it has none. */
    public static native String screen(int movie);

    /** A shown clip's screen rectangle {left, top, right, bottom} in pixels, null when missing or hidden. */
    public static native int[] clipRect(int movie, String path);

    /** The text of a text clip of a movie, shown or hidden; null when missing or not a text. It only reads. */
    public static native String text(int movie, String path);

    /** The players of the multiplayer connection, this phone included; 0 without one. */
    public static native int players();

    /** The race and the player's car (indexes RACE_STATE..PLAYER_SECTION), null without a race. */
    public static native float[] race();

    /** Per car: rank * 2 + 1 when finished (rank 0: unranked); null without a race. */
    public static native int[] ranks();

    /** Indexes of {@link #replay()}. */
    public static final int REPLAY_PLAYING = 0;
    public static final int REPLAY_PAUSED = 1;
    public static final int REPLAY_END_REACHED = 2;
    public static final int REPLAY_HEAD = 3;   // frames from the recording's start
    public static final int REPLAY_FRAMES = 4; // frames recorded

    /** The replay (indexes REPLAY_PLAYING..REPLAY_FRAMES), null outside one. */
    public static native int[] replay();

    /** Indexes of {@link #profile()}. */
    public static final int PROFILE_MONEY = 0;
    public static final int PROFILE_CARS = 1;   // cars owned
    // Then one word per licence class, 2 bits a test: 0 none, 1 bronze, 2 silver, 3 gold.
    public static final int PROFILE_MEDALS = 2;
    public static final int PROFILE_LICENCES = 4;

    /** The active profile: money, cars owned, the licence classes' medal words; null without one. */
    public static native int[] profile();

    /** The car database indexes of the active profile's cars, in its list order; null without a profile. */
    public static native int[] profileCars();

    /** The current clear colour, 0xRRGGBBAA. */
    public static native int clearColour();
}
