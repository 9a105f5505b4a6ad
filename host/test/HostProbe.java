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

    /** Puts the promotion state in place of the current one, as the resume manager does; 1 when done. */
    static native int openPromotion();
    /** The promotion module's state, -3 while none runs. */
    static native int promotionState();
    /** The module's device texts: country, device id, device name, firmware. */
    static native String[] promotionDeviceTexts();
    /** The centre of cover i's tap box on the page in front (logical x, y), null without it. */
    static native float[] promotionCover(int i);
    /** The middle cover's index on the page in front. */
    static native int promotionCurrentCover();
    /** The code of the game whose information page is shown, null while none is. */
    static native String promotionInfoGame();
    /** The module language's code. */
    static native String promotionLanguage();
}
