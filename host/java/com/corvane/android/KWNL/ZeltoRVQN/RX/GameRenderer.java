package com.corvane.android.KWNL.ZeltoRVQN.RX;

/** The renderer thread's entry points into the game library. */
public final class GameRenderer {
    private GameRenderer() {}

    /** Hands the library the JVM of the renderer thread; call on that thread first. */
    public static native void nativeGetJNIEnv();

    /** Starts the game on the first call (result 1 success, 0 failure); later calls report a new surface. */
    public static native int nativeInit(int lostContext);

    public static native void nativeResize(int width, int height);

    /** One frame; 0 when no frame ran (not started or paused). */
    public static native int nativeRender();

    /** Destroys the game and ends the process with exit code 0. */
    public static native void nativeDone();

    /** Held while a frame runs; the host's thread takes it to pause or resume the game between frames. */
    static final Object FRAME_LOCK = new Object();

    /**
     * One frame as the host's renderer thread draws it: the frame, then the
     * sound ends the media player has to report. Returns what nativeRender
     * returns.
     */
    public static int drawFrame() {
        synchronized (FRAME_LOCK) {
            int result = nativeRender();
            CVMediaPlayer.reportEndedSounds();
            return result;
        }
    }
}
