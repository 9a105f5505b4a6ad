package com.corvane.android.KWNL.ZeltoRVQN.RX;

/**
 * The activity: its lifecycle and key entry points into the library, and the
 * static methods the library calls back (recorded by {@link UpCalls}).
 */
public final class Tarmiq {
    private Tarmiq() {}

    public static final int KEY_BACK = 4;
    public static final int KEY_MENU = 82;

    public static native void nativeInit();
    public static native void nativePause();
    public static native void nativeResume();
    public static native void nativeResumeInternal();
    public static native void nativeOpenIGM();
    public static native int nativeCanInterrupt();
    public static native void nativeAccelerometer(float x, float y, float z);
    public static native void nativeKeyDown(int keyCode, int value);
    public static native void nativeKeyUp(int keyCode, int value);
    public static native void nativeonTrackballEvent(int x, int y);
    /** BACK (4) and MENU (82) answer 0, any other key 1. */
    public static native int nativegetState(int keyCode);
    public static native int nativeGetCurrentStateID();
    public static native void nativeSetOrientation(int orientation);
    public static native void nativeSetPhone(int width);
    public static native void nativeGetInfo(String country, String deviceId, String deviceName,
                                            String firmware);
    /** Destroys the game and ends the process with exit code 0. */
    public static native void nativeQuitGame();

    private static final long INTERRUPT_TIMEOUT_MS = 10000;

    /**
     * The activity's pause, on the host's own thread: it waits until the
     * library reports no frame in progress (nativeCanInterrupt) between two
     * frames of the renderer thread, then pauses the game. False when the
     * library never allowed it within 10 s.
     */
    public static boolean onPause() {
        return whenInterruptible(Tarmiq::nativePause);
    }

    /** The activity's resume, on the host's own thread, under the same rule as {@link #onPause}. */
    public static boolean onResume() {
        return whenInterruptible(Tarmiq::nativeResume);
    }

    private static boolean whenInterruptible(Runnable call) {
        long end = System.currentTimeMillis() + INTERRUPT_TIMEOUT_MS;
        while (System.currentTimeMillis() < end) {
            synchronized (GameRenderer.FRAME_LOCK) {
                if (nativeCanInterrupt() == 1) {
                    call.run();
                    return true;
                }
            }
            HostMain.sleep(1);
        }
        return false;
    }

    // Called by the library.

    public static void sendAppToBackground() {
        UpCalls.record("sendAppToBackground");
    }

    public static void Displaydebug(int value) {
        UpCalls.record("Displaydebug", value);
    }

    public static void Exit() {
        UpCalls.record("Exit");
    }

    public static int isWifiAlive() {
        UpCalls.record("isWifiAlive");
        return UpCalls.answer("isWifiAlive", 1);
    }

    public static void openBrowser(String url) {
        UpCalls.record("openBrowser", url);
    }

    public static void OpenXPR(int value) {
        UpCalls.record("OpenXPR", value);
    }
}
