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
 * the platform log, so lotusar_set_log_sink has none either. The natives of the module's own calls
 * return nothing: a call that the module refuses is written to the log instead of returning an error
 * code (nativeIsValid and nativePushLocation, which answer a question, return a boolean). The natives
 * of the device input and of the picture return the C call's code (0, or one of the ERR_ values), so
 * that a host can tell a refused reading from a taken one.
 *
 * <p>Units, axes and timestamps are those of the C interface; every native is safe from any thread.
 * Strings must be well-formed UTF-16: one with an unpaired surrogate is refused.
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

    // ---- Error codes of the C interface
    public static final int OK = 0;
    public static final int ERR_INVALID_MODULE = -1;
    public static final int ERR_INVALID_ARGUMENT = -2;
    public static final int ERR_FAILED = -3;
    public static final int ERR_REENTRANT = -4;
    public static final int ERR_QUEUE_FULL = -5;
    public static final int ERR_OUT_OF_ORDER = -6;
    public static final int ERR_STATE = -7;

    /** The screen size the last frame was laid out for, as {width, height}; null for a handle that names no module. */
    public static native int[] nativeGetScreen(long module);

    /**
     * The name of the scene the last frame ran ("EmptyScene" before the first); null for a handle
     * that names no module.
     */
    public static native String nativeGetScene(long module);

    // ---- The picture out

    /**
     * Draws the current picture into a direct buffer: width x height must be nativeGetScreen's size,
     * rows top first, R, G, B, A bytes, rows strideBytes apart (the buffer holds at least
     * strideBytes * (height - 1) + 4 * width bytes). Bitmap.copyPixelsFromBuffer takes it as it is
     * for an ARGB_8888 bitmap.
     */
    public static native int nativeRender(long module, java.nio.ByteBuffer rgba, int width, int height, int strideBytes);

    // ---- Device input

    public static final int CAMERA_BACK = 0;
    public static final int CAMERA_FRONT = 1;

    /** The phone's cameras, in the platform's order, as CAMERA_BACK or CAMERA_FRONT each. */
    public static native int nativeSetCameras(long module, int[] facings);

    /** An RGBA frame; rotation 0, 90, 180 or 270 clockwise to stand upright; timestamp in nanoseconds. */
    public static native int nativePushCameraRgba(
            long module, byte[] rgba, int width, int height, int strideBytes, int rotationDegrees, int facing,
            long timestampNs);

    /** An NV21 frame as Camera's preview callback gives it: width * height bytes of Y, then the VU pairs. */
    public static native int nativePushCameraNv21(
            long module, byte[] nv21, int width, int height, int rotationDegrees, int facing, long timestampNs);

    /** A YUV_420_888 frame as Image.getPlanes gives it: the three planes' buffers (direct) and strides. */
    public static native int nativePushCameraYuv420(
            long module, java.nio.ByteBuffer y, int yRowStride, java.nio.ByteBuffer u, java.nio.ByteBuffer v,
            int uvRowStride, int uvPixelStride, int width, int height, int rotationDegrees, int facing,
            long timestampNs);

    /** Degrees across and up the upright picture. */
    public static native int nativeSetCameraFov(long module, float horizontalDegrees, float verticalDegrees);

    public static final int AR_UNKNOWN = 0;
    public static final int AR_UNSUPPORTED = 1;
    public static final int AR_SUPPORTED = 2;

    public static native int nativeSetArAvailability(long module, int availability);

    public static final int TRACKING_NONE = 0;
    public static final int TRACKING_LIMITED = 1;
    public static final int TRACKING_TRACKING = 2;

    /**
     * One frame of the AR framework. cameraPose: tx, ty, tz, qx, qy, qz, qw (ARCore's Pose); projection:
     * 16 floats, column-major (may be null: none); for n tracked images, imageNames[n], imagePoses[7 n],
     * imageSizes[2 n] (metres across x and z), imageStates[n] (the arrays may be null when n is 0).
     */
    public static native int nativePushArFrame(
            long module, int trackingState, float[] cameraPose, float[] projection, String[] imageNames,
            float[] imagePoses, float[] imageSizes, int[] imageStates, long timestampNs);

    public static final int LOCATION_OFF = 0;
    public static final int LOCATION_INITIALISING = 1;
    public static final int LOCATION_RUNNING = 2;
    public static final int LOCATION_FAILED = 3;
    public static final int LOCATION_PERMISSION_DENIED = 4;

    public static native int nativeSetLocationState(long module, int state);

    /** A fix: degrees, metres, seconds since 1970. */
    public static native int nativePushLocationFix(
            long module, double latitude, double longitude, double altitude, float horizontalAccuracyMetres,
            float verticalAccuracyMetres, double timeSeconds);

    public static native int nativePushCompass(
            long module, float trueHeadingDegrees, float magneticHeadingDegrees, float accuracyDegrees,
            long timestampNs);

    /** Attitude (phone axes to world axes, x y z w) and rotation rate in radians per second. */
    public static native int nativePushGyroscope(
            long module, float qx, float qy, float qz, float qw, float rateX, float rateY, float rateZ,
            long timestampNs);

    /** In g, gravity included, Unity's sign: upright portrait at rest reads (0, -1, 0). */
    public static native int nativePushAccelerometer(long module, float x, float y, float z, long timestampNs);

    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_MOVE = 1;
    public static final int TOUCH_UP = 2;
    public static final int TOUCH_CANCEL = 3;
    public static final int MAX_TOUCHES = 5;

    /** One finger's step; screen pixels, origin top left, y down (MotionEvent's). */
    public static native int nativePushTouch(long module, int fingerId, int phase, float x, float y, long timestampNs);

    public static final int KEY_BACK = 1;
    public static final int KEY_VOLUME_UP = 2;
    public static final int KEY_VOLUME_DOWN = 3;
    /** An attached keyboard's: letters and digits by their ASCII codes ('A', '0'), and these. */
    public static final int KEY_BACKSPACE = 8;
    public static final int KEY_TAB = 9;
    public static final int KEY_RETURN = 13;
    public static final int KEY_ESCAPE = 27;
    public static final int KEY_SPACE = 32;
    public static final int KEY_UP_ARROW = 256;
    public static final int KEY_DOWN_ARROW = 257;
    public static final int KEY_LEFT_ARROW = 258;
    public static final int KEY_RIGHT_ARROW = 259;
    public static final int KEY_LEFT_SHIFT = 260;
    public static final int KEY_RIGHT_SHIFT = 261;
    public static final int KEY_LEFT_CONTROL = 262;
    public static final int KEY_RIGHT_CONTROL = 263;

    public static native int nativePushKey(long module, int key, boolean down, long timestampNs);

    public static native int nativeSetMicrophones(long module, String[] names);

    /** The first count samples, mono, at sampleRate Hz: float in -1..1. */
    public static native int nativePushMicrophoneFloat(
            long module, float[] samples, int count, int sampleRate, long timestampNs);

    /** The first count samples, mono, at sampleRate Hz: 16-bit PCM as AudioRecord reads it. */
    public static native int nativePushMicrophoneInt16(
            long module, short[] samples, int count, int sampleRate, long timestampNs);

    public static native int nativeSetFocus(long module, boolean focused);

    public static native int nativeSetPaused(long module, boolean paused);

    // ==== The GPU renderer and the host's surface (from any thread; each runs between two frames) ====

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
