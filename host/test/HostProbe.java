package tarmiqtest;

/** Direct calls of the game library's host-call wrappers (libtarmiqhostprobe.so). */
final class HostProbe {
    private HostProbe() {}

    /** GetNativeResourceFull with a native buffer of buffer.length bytes, copied back into buffer. */
    static native int resourceFull(String name, byte[] buffer);
    /** GetNativeResourceBytes; null when the library returns no block. */
    static native byte[] resourceBytes(String name, int offset, int size);
    static native int resourceLength(String name);
    static native int isMediaPlaying(int id);
    static native int loadMovie(String path);
    static native int detectPhoneLang();
    static native int phoneManufacturer();
    static native int noOfTouch();
    static native int isWifiAlive();
    static native void playSound(int id, int instance, float volume, int loop);
    /** SoundManager::play on the game's sound manager, as a screen or a car would start a sound. */
    static native int playEffect(int id, boolean loop);
    static native void openBrowser(String url);
    static native void openXPR(int value);
    /** The string and array calls n times in one native frame; the sum of their answers. */
    static native int repeatTextCalls(String name, int n);
}
