package com.corvane.android.KWNL.ZeltoRVQN.RX;

/**
 * The host's headless OpenGL ES 1.1 context (Mesa surfaceless EGL with a
 * pbuffer), which stands in for the phone's surface. Implemented by
 * libtarmiqhost.so; every call must come from the renderer thread.
 */
public final class HostEgl {
    private HostEgl() {}

    /** Creates the context and makes it current on the calling thread; 0 on failure. */
    public static native long create(int width, int height);

    /** Writes the current pixels as an RGBA PNG (top row first); false on failure. */
    public static native boolean writePng(long context, String path);

    /**
     * Destroys the surface and its context and makes new ones of the same
     * size current, as the phone does when its surface is re-created: every GL
     * name of the old context is gone. False when the new ones cannot be made.
     */
    public static native boolean recreate(long context);

    /** Releases the context; the handle is invalid afterwards. */
    public static native void destroy(long context);
}
