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
    /**
     * Writes a generated front-end movie into the asset folder, plays it as the
     * front end with journalling screens and puts the front-end state in place
     * of the state stack; 1 when the movie plays.
     */
    static native int openFrontEnd();
    /** What the front-end screens received, one line per event or command. */
    static native String[] menuJournal();
    /** The front end's top screen, null when none. */
    static native String currentMenu();
    /** The RGBA word of a pixel of the surface (row 0 at the top). */
    static native int pixelAt(int x, int y, int height);
}
