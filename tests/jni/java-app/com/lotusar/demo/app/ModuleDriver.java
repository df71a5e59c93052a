package com.lotusar.demo.app;

import com.lotusar.LotusAR;
import java.nio.ByteBuffer;

/** Drives a module through the binding the way an app does: all calls go through LotusAR's natives. */
public final class ModuleDriver {
    private static final String SEPARATOR = "\\?/";
    private static final String CHANNEL = "UnityInterfaceManager";

    private ModuleDriver() {}

    /** Creates a module and names this app's activity to its channel. */
    public static long start(String assetsDir, String dataDir) {
        long module = LotusAR.nativeCreate(assetsDir, dataDir, 1080, 1920, 7);
        LotusAR.nativeSendMessage(module, CHANNEL, "SetAndroidClassName", AppActivity.class.getName());
        LotusAR.nativeSendMessage(module, CHANNEL, "SetAndroidActivityName", "instance");
        LotusAR.nativeFrame(module, 1.0 / 30);
        return module;
    }

    public static void sendUserSession(long module, String token) {
        LotusAR.nativeSendMessage(module, CHANNEL, "UnityRecieveMessage", "SetUserSession" + SEPARATOR + token);
    }

    /** Sets the directions key, then says whether the module is valid and whether a fix was taken. */
    public static String settingsAndLocation(long module, String key) {
        LotusAR.nativeSetSetting(module, "directions.key", key);
        boolean valid = LotusAR.nativeIsValid(module);
        boolean fix = LotusAR.nativePushLocation(module, 22.3, 114.0, 0, 5, 1.7e9);
        return "valid " + (valid ? 1 : 0) + ", fix " + (fix ? 1 : 0);
    }

    /**
     * Feeds the phone's inputs as an app's callbacks do and takes the picture; answers each call's code,
     * in order, separated by blanks, then the picture's first pixel as r,g,b,a.
     */
    public static String deviceInputs(long module) {
        StringBuilder codes = new StringBuilder();
        codes.append(LotusAR.nativeSetCameras(module, new int[] {LotusAR.CAMERA_BACK, LotusAR.CAMERA_FRONT}));
        byte[] nv21 = new byte[64 * 32 * 3 / 2];
        java.util.Arrays.fill(nv21, (byte) 128);
        codes.append(' ').append(LotusAR.nativePushCameraNv21(module, nv21, 64, 32, 90, LotusAR.CAMERA_BACK, 1));
        codes.append(' ').append(LotusAR.nativePushCameraNv21(module, new byte[10], 64, 32, 90, LotusAR.CAMERA_BACK, 2));
        ByteBuffer y = ByteBuffer.allocateDirect(64 * 32);
        // Interleaved chroma as Android gives it: two views of one buffer, each ending at its last sample.
        ByteBuffer uv = ByteBuffer.allocateDirect(64 * 16);
        codes.append(' ').append(LotusAR.nativePushCameraYuv420(
                module, y, 64, uv.slice(0, 64 * 16 - 1), uv.slice(1, 64 * 16 - 1), 64, 2, 64, 32, 0,
                LotusAR.CAMERA_BACK, 3));
        codes.append(' ').append(LotusAR.nativePushTouch(module, 0, LotusAR.TOUCH_DOWN, 10, 20, 1));
        codes.append(' ').append(LotusAR.nativePushTouch(module, 0, LotusAR.TOUCH_DOWN, 10, 20, 2));
        codes.append(' ').append(LotusAR.nativeSetArAvailability(module, LotusAR.AR_SUPPORTED));
        float[] pose = {0, 1, 0, 0, 0, 0, 1};
        codes.append(' ').append(LotusAR.nativePushArFrame(module, LotusAR.TRACKING_TRACKING, pose, null,
                new String[] {"lotus"}, new float[] {0, 0, -1, 0, 0, 0, 1}, new float[] {0.2f, 0.2f},
                new int[] {LotusAR.TRACKING_TRACKING}, 1));
        codes.append(' ').append(LotusAR.nativePushArFrame(module, LotusAR.TRACKING_TRACKING, pose, null,
                new String[] {"elsewhere"}, new float[] {0, 0, -1, 0, 0, 0, 1}, new float[] {0.2f, 0.2f},
                new int[] {LotusAR.TRACKING_TRACKING}, 2));
        codes.append(' ').append(LotusAR.nativeSetMicrophones(module, new String[] {"Mic", "bad \uD800 name"}));
        codes.append(' ').append(LotusAR.nativeSetMicrophones(module, new String[] {"Mic \u9EA5"}));
        codes.append(' ').append(LotusAR.nativePushMicrophoneInt16(module, new short[100], 100, 16000, 1));
        codes.append(' ').append(LotusAR.nativePushMicrophoneInt16(module, new short[10], 100, 16000, 2));
        LotusAR.nativeFrame(module, 1.0 / 30);
        int[] screen = LotusAR.nativeGetScreen(module);
        ByteBuffer picture = ByteBuffer.allocateDirect(screen[0] * screen[1] * 4);
        codes.append(' ').append(LotusAR.nativeRender(module, picture, screen[0], screen[1], screen[0] * 4));
        codes.append(' ').append(LotusAR.nativeRender(module, ByteBuffer.allocate(16), 2, 2, 8));
        codes.append(' ').append(picture.get(0) & 0xFF).append(',').append(picture.get(1) & 0xFF).append(',')
                .append(picture.get(2) & 0xFF).append(',').append(picture.get(3) & 0xFF);
        return codes.toString();
    }

    public static void frame(long module) {
        LotusAR.nativeFrame(module, 1.0 / 30);
    }

    public static void destroy(long module) {
        LotusAR.nativeDestroy(module);
    }
}
