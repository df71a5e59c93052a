package com.lotusar.demo.app;

import com.lotusar.LotusAR;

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

    public static void frame(long module) {
        LotusAR.nativeFrame(module, 1.0 / 30);
    }

    public static void destroy(long module) {
        LotusAR.nativeDestroy(module);
    }
}
