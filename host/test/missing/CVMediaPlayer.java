package com.corvane.android.KWNL.ZeltoRVQN.RX;

/**
 * A media player that lacks some of the methods the library looks up
 * (isMediaPlaying, loadMovie, detectPhoneLang) and has playSound with another
 * signature. Put ahead of the host's own class by the host test.
 */
public final class CVMediaPlayer {
    private CVMediaPlayer() {}

    public static native void nativeInit();
    public static native int nativeGetTotalSounds();
    public static native int nativeGetTotalSoundsOfSameInstance();
    public static native void nativeSetStopOnMusic(int soundId, int instance);

    /** The host's own frame step asks for it; this player never plays anything to end. */
    public static void reportEndedSounds() {}

    public static void loadSound(int id, int instance) {
        UpCalls.record("loadSound", id, instance);
    }

    public static void playSound(int id, int instance, int volume, int loop) {
        UpCalls.record("playSound", id, instance, volume, loop);
    }

    public static void stopSound(int id, int instance) {
        UpCalls.record("stopSound", id, instance);
    }

    public static void stopAllSounds() {
        UpCalls.record("stopAllSounds");
    }

    public static int no_of_touch() {
        UpCalls.record("no_of_touch");
        return UpCalls.answer("no_of_touch", 2);
    }
}
