package com.lotusar;

/**
 * The host app's entry to the Lotus AR module. A module is named by the handle that nativeCreate
 * returns (0 when creation failed); a handle whose module was destroyed is refused, never reused
 * for another module by accident.
 *
 * <p>The module's events come back through the static method-holder the host names with the calls
 * "SetAndroidClassName" and "SetAndroidActivityName" on the object "UnityInterfaceManager".
 *
 * <p>The native library "lotusar" is loaded when this class initialises. A process that already
 * holds the natives (it linked them in and registered them) sets the system property
 * {@code lotusar.library} to the empty string; any other value names the library to load instead.
 */
public final class LotusAR {
    static {
        String library = System.getProperty("lotusar.library", "lotusar");
        if (!library.isEmpty()) {
            System.loadLibrary(library);
        }
    }

    private LotusAR() {}

    /** Device orientations, as nativeSetDeviceOrientation takes them. */
    public static final int ORIENTATION_UNKNOWN = 0;
    public static final int ORIENTATION_PORTRAIT = 1;
    public static final int ORIENTATION_PORTRAIT_UPSIDE_DOWN = 2;
    public static final int ORIENTATION_LANDSCAPE_LEFT = 3;
    public static final int ORIENTATION_LANDSCAPE_RIGHT = 4;
    public static final int ORIENTATION_FACE_UP = 5;
    public static final int ORIENTATION_FACE_DOWN = 6;

    /** Width and height in pixels (0 takes the default); seed 0 takes a fixed default. */
    public static native long nativeCreate(String assetsDir, String dataDir, int width, int height, long seed);

    public static native void nativeDestroy(long module);

    /** Runs one frame; call from one thread only, the module's thread. */
    public static native void nativeFrame(long module, double dt);

    /** Queues a call of operation on the scene object; it runs at the start of the next frame. */
    public static native void nativeSendMessage(long module, String object, String operation, String text);

    public static native void nativeSetDeviceOrientation(long module, int orientation);

    public static native void nativeSetDeviceModel(long module, String model);
}
