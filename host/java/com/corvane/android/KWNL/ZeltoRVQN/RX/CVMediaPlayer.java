package com.corvane.android.KWNL.ZeltoRVQN.RX;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.Iterator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * The media player: sound pool, intro movie, language and device queries. The
 * library calls these static methods (on its renderer thread, or on the host's
 * thread while it pauses the game); this stand-in records each call in
 * {@link UpCalls} and answers with its configured values.
 *
 * It has no audio output, but it keeps what it was asked to play: a sound
 * plays from playSound until it is stopped or unloaded, and a sound played
 * without looping ends after a number of frames (the stand-in cannot time a
 * file it does not have). The ends are reported to the library on the renderer
 * thread after a frame ({@link #reportEndedSounds}), as the phone's player
 * posts its completion to that thread.
 */
public final class CVMediaPlayer {
    private CVMediaPlayer() {}

    /** Frames a sound played without looping lasts by default. */
    public static final int DEFAULT_PLAY_FRAMES = 30;
    private static final int LOOPING = -1;

    private static int playFrames = DEFAULT_PLAY_FRAMES;
    // Playing sounds by (id, instance): frames left, LOOPING for looped ones.
    private static final Map<Long, Integer> playing = new LinkedHashMap<>();
    private static final Set<Long> paused = new HashSet<>();
    private static final List<String> endsReported = new ArrayList<>();

    private static long key(int id, int instance) {
        return ((long) id << 32) | (instance & 0xFFFFFFFFL);
    }

    /** How many frames a sound played without looping lasts (at least 1). */
    public static synchronized void setPlayFrames(int frames) {
        playFrames = Math.max(1, frames);
    }

    /** Whether any instance of the sound plays (and is not paused). */
    public static synchronized boolean isPlaying(int id) {
        for (Long k : playing.keySet()) {
            if ((int) (k >> 32) == id && !paused.contains(k)) {
                return true;
            }
        }
        return false;
    }

    /** Every end reported so far, as "id,instance@thread". */
    public static synchronized List<String> endsReported() {
        return new ArrayList<>(endsReported);
    }

    /**
     * Counts a frame for every playing sound that does not loop and reports
     * the ones that reached their end to the library. Call on the renderer
     * thread, between frames.
     */
    public static void reportEndedSounds() {
        List<long[]> ended = new ArrayList<>();
        synchronized (CVMediaPlayer.class) {
            Iterator<Map.Entry<Long, Integer>> it = playing.entrySet().iterator();
            while (it.hasNext()) {
                Map.Entry<Long, Integer> e = it.next();
                if (e.getValue() == LOOPING || paused.contains(e.getKey())) {
                    continue;
                }
                int left = e.getValue() - 1;
                if (left > 0) {
                    e.setValue(left);
                    continue;
                }
                it.remove();
                ended.add(new long[] {e.getKey() >> 32, (int) (long) e.getKey()});
                endsReported.add((e.getKey() >> 32) + "," + (int) (long) e.getKey() + "@"
                                 + Thread.currentThread().getName());
            }
        }
        for (long[] end : ended) {
            nativeSetStopOnMusic((int) end[0], (int) end[1]);
        }
    }

    public static native void nativeInit();
    public static native int nativeGetTotalSounds();
    public static native int nativeGetTotalSoundsOfSameInstance();
    /** Tells the library that this sound instance has finished playing. */
    public static native void nativeSetStopOnMusic(int soundId, int instance);

    // Called by the library.

    public static void loadSound(int id, int instance) {
        UpCalls.record("loadSound", id, instance);
    }

    public static void playSound(int id, int instance, float volume, int loop) {
        UpCalls.record("playSound", id, instance, volume, loop);
        synchronized (CVMediaPlayer.class) {
            playing.put(key(id, instance), loop != 0 ? LOOPING : playFrames);
            paused.remove(key(id, instance));
        }
    }

    public static void pauseSound(int id, int instance) {
        UpCalls.record("pauseSound", id, instance);
        synchronized (CVMediaPlayer.class) {
            if (playing.containsKey(key(id, instance))) {
                paused.add(key(id, instance));
            }
        }
    }

    public static void resumeSound(int id, int instance, float volume) {
        UpCalls.record("resumeSound", id, instance, volume);
        synchronized (CVMediaPlayer.class) {
            paused.remove(key(id, instance));
        }
    }

    public static void stopSound(int id, int instance) {
        UpCalls.record("stopSound", id, instance);
        forget(id, instance);
    }

    public static void unloadSound(int id, int instance) {
        UpCalls.record("unloadSound", id, instance);
        forget(id, instance);
    }

    private static synchronized void forget(int id, int instance) {
        playing.remove(key(id, instance));
        paused.remove(key(id, instance));
    }

    public static void setVolume(int id, int instance, float volume) {
        UpCalls.record("setVolume", id, instance, volume);
    }

    public static void setPitch(int id, int instance, float pitch) {
        UpCalls.record("setPitch", id, instance, pitch);
    }

    public static void stopAllSounds() {
        UpCalls.record("stopAllSounds");
        synchronized (CVMediaPlayer.class) {
            playing.clear();
            paused.clear();
        }
    }

    /** 1 while the sound plays, unless the test set an answer. */
    public static int isMediaPlaying(int id) {
        UpCalls.record("isMediaPlaying", id);
        return UpCalls.answer("isMediaPlaying", isPlaying(id) ? 1 : 0);
    }

    public static void ReinitSoundPool() {
        UpCalls.record("ReinitSoundPool");
    }

    public static int loadMovie(String path) {
        UpCalls.record("loadMovie", path);
        return UpCalls.answer("loadMovie", 1);
    }

    /** Language number of the phone: 1 English ... 7 Korean. */
    public static int detectPhoneLang() {
        UpCalls.record("detectPhoneLang");
        return UpCalls.answer("detectPhoneLang", 1);
    }

    public static int no_of_touch() {
        UpCalls.record("no_of_touch");
        return UpCalls.answer("no_of_touch", 2);
    }

    public static void MyOpenDalvo(int page) {
        UpCalls.record("MyOpenDalvo", page);
    }

    public static void MyOpenBrowser(String url) {
        UpCalls.record("MyOpenBrowser", url);
    }

    public static void sendTrackingInfo() {
        UpCalls.record("sendTrackingInfo");
    }

    public static void My_sendAppToBackground() {
        UpCalls.record("My_sendAppToBackground");
    }

    // Looked up by the library but never called by the game.

    public static int isSoundLoaded(int id, int instance) {
        UpCalls.record("isSoundLoaded", id, instance);
        return UpCalls.answer("isSoundLoaded", 1);
    }

    public static int isSoundLoadedBig(int id) {
        UpCalls.record("isSoundLoadedBig", id);
        return UpCalls.answer("isSoundLoadedBig", 1);
    }

    public static void unloadSoundBig(int id) {
        UpCalls.record("unloadSoundBig", id);
    }

    public static void loadSoundBig(int id) {
        UpCalls.record("loadSoundBig", id);
    }

    public static void playSoundBig(int id, float volume, int loop) {
        UpCalls.record("playSoundBig", id, volume, loop);
    }

    public static void pauseSoundBig(int id) {
        UpCalls.record("pauseSoundBig", id);
    }

    public static void resumeSoundBig(int id, float volume) {
        UpCalls.record("resumeSoundBig", id, volume);
    }

    public static void stopSoundBig(int id) {
        UpCalls.record("stopSoundBig", id);
    }

    public static void setVolumeBig(int id, float volume) {
        UpCalls.record("setVolumeBig", id, volume);
    }

    public static void resetSound(int id) {
        UpCalls.record("resetSound", id);
    }

    public static void stopAllPool(int value) {
        UpCalls.record("stopAllPool", value);
    }

    public static void stopAllBig(int value) {
        UpCalls.record("stopAllBig", value);
    }

    public static void destroySoundPool() {
        UpCalls.record("destroySoundPool");
    }

    public static void initSoundPoolArray() {
        UpCalls.record("initSoundPoolArray");
    }

    // The host's text entry, looked up but never called.

    public static void VirtualKeyBoard(int mode) {
        UpCalls.record("VirtualKeyBoard", mode);
    }

    public static void PushOldName(String name) {
        UpCalls.record("PushOldName", name);
    }

    public static int VOutPutStrLen() {
        UpCalls.record("VOutPutStrLen");
        return UpCalls.answer("VOutPutStrLen", 0);
    }

    public static int VGetChar(int index) {
        UpCalls.record("VGetChar", index);
        return UpCalls.answer("VGetChar", 0);
    }

    public static void VResetInfo() {
        UpCalls.record("VResetInfo");
    }
}
