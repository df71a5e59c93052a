package com.lotusar;

/**
 * The host app's entry to the Lotus AR module. A module is named by the handle that nativeCreate
 * returns (0 when creation failed); a handle whose module was destroyed is refused, never reused
 * for another module by accident.
 *
 * <p>The module's events come back through the static method-holder the host names with the calls
 * "SetAndroidClassName" and "SetAndroidActivityName" on the object "UnityInterfaceManager".
 *
 * <p>The calls are those of the C interface (include/lotusar/lotusar.h), one native each, named after
 * it (lotusar_set_screen: nativeSetScreen), with these differences: nativeCreate takes the fields of
 * lotusar_desc as arguments and itself routes the module's events through JNI to the app's class
 * loader, so lotusar_use_jni and lotusar_register_host_class have no counterpart; the log goes to
 * the platform log, so lotusar_set_log_sink has none either; and the natives return nothing: a call
 * that the module refuses is written to the log instead of returning an error code (nativeIsValid
 * and nativePushLocation, which answer a question, return a boolean).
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

    /** Whether the handle names a live module. */
    public static native boolean nativeIsValid(long module);

    /** Runs one frame; call from one thread only, the module's thread. */
    public static native void nativeFrame(long module, double dt);

    /** Queues a call of operation on the scene object; it runs at the start of the next frame. */
    public static native void nativeSendMessage(long module, String object, String operation, String text);

    public static native void nativeSetDeviceOrientation(long module, int orientation);

    public static native void nativeSetDeviceModel(long module, String model);

    /** The screen in pixels, as the device reports it. */
    public static native void nativeSetScreen(long module, int width, int height);

    /** The visitor's location switch. */
    public static native void nativeSetLocationEnabled(long module, boolean enabled);

    /**
     * The platform's latest fix (timestamp in seconds since 1970); false while the module's location
     * service is not running, when the fix is dropped.
     */
    public static native boolean nativePushLocation(
            long module, double latitude, double longitude, double altitude, float horizontalAccuracyMetres,
            double timestamp);

    /** A setting that is configuration: "directions.base" or "directions.key". */
    public static native void nativeSetSetting(long module, String key, String value);

    /** The font files texts are drawn with, separated by ':'; null or "" for the default (process-wide). */
    public static native void nativeSetFontFiles(String files);

    // ==== The GPU renderer and the host's surface (call from the module's thread, between frames) ====

    /** "software" (the default) or "gles"; false when the GPU renderer cannot run (the log says why). */
    public static native boolean nativeSetRenderer(long module, String renderer);

    /** The surface to show pictures on: an android.view.Surface, or null for an off-screen one of width x height. */
    public static native boolean nativeSetSurface(long module, Object surface, int width, int height);

    /** The surface is going away (surfaceDestroyed): the module lets go of it before this returns. */
    public static native void nativeSurfaceDestroyed(long module);

    /** The GL context is gone (the app went to the background); software draws until it is back. */
    public static native void nativeContextLost(long module);

    /** A new GL context: every GPU object is made again as it is next drawn. */
    public static native boolean nativeContextRestored(long module);

    // ==== end of the GPU renderer and the host's surface ====
}
