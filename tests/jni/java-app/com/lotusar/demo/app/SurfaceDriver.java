package com.lotusar.demo.app;

import com.lotusar.LotusAR;

/** An app's GPU life through the binding: a renderer, a surface, the background and the way back. */
public final class SurfaceDriver {
    private SurfaceDriver() {}

    private static String frames(long module, int count) {
        for (int i = 0; i < count; i++) LotusAR.nativeFrame(module, 1.0 / 30);
        return LotusAR.nativeIsValid(module) ? "framed" : "gone";
    }

    /** Each step's answer, in order, for the test to read. */
    public static String play(long module) {
        StringBuilder out = new StringBuilder();
        out.append("renderer ").append(LotusAR.nativeSetRenderer(module, "gles"));
        out.append(", odd renderer ").append(LotusAR.nativeSetRenderer(module, "vulkan"));
        out.append(", empty surface ").append(LotusAR.nativeSetSurface(module, null, 0, 0));
        out.append(", surface ").append(LotusAR.nativeSetSurface(module, null, 108, 192));
        out.append(", not a surface ").append(LotusAR.nativeSetSurface(module, "text", 108, 192));
        out.append(", ").append(frames(module, 3));
        LotusAR.nativeContextLost(module);
        out.append(", lost ").append(frames(module, 3));
        out.append(", restored ").append(LotusAR.nativeContextRestored(module));
        out.append(", ").append(frames(module, 3));
        LotusAR.nativeSurfaceDestroyed(module);
        out.append(", no surface ").append(frames(module, 3));
        return out.toString();
    }
}
