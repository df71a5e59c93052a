package com.lotusar.host;

import com.lotusar.LotusAR;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.io.PrintStream;
import javax.imageio.ImageIO;

/**
 * The phone's back camera as the Java host plays it: it sees one picture file and delivers it with
 * every frame, as a camera preview does, in NV21 (Android's preview format) and as the sensor lies in
 * a phone held upright: on its side, so that the picture must turn 90 degrees clockwise to stand.
 * The Y and VU planes are those of BT.601 video range, the colours Android's camera gives.
 */
final class Camera {
    static final int SENSOR_ROTATION_DEGREES = 90;

    record Nv21(byte[] pixels, int width, int height) {}

    private final long module;
    private final PrintStream err;
    private Nv21 frame;
    private boolean announced;
    private boolean refusalReported;

    Camera(long module, PrintStream err) {
        this.module = module;
        this.err = err;
    }

    /** What the camera sees from now on; null for nothing. */
    synchronized void see(Nv21 picture) {
        if (!announced) {
            LotusAR.nativeSetCameras(module, new int[] {LotusAR.CAMERA_BACK, LotusAR.CAMERA_FRONT});
            announced = true;
        }
        frame = picture;
        refusalReported = false;
    }

    /** On the frame thread, before the frame of scene time {@code now}. A refusal is reported once a picture. */
    synchronized void beforeFrame(double now) {
        if (frame == null) {
            return;
        }
        final int result = LotusAR.nativePushCameraNv21(module, frame.pixels(), frame.width(), frame.height(),
                SENSOR_ROTATION_DEGREES, LotusAR.CAMERA_BACK, Math.round(now * 1e9));
        if (result != LotusAR.OK && !refusalReported) {
            err.println("lotusar-javahost: the module refused the camera's frame (" + result + ")");
            refusalReported = true;
        }
    }

    /** A PNG or JPEG file as the sensor would give it: null when it cannot be read as a picture. */
    static Nv21 read(File file) throws IOException {
        final BufferedImage image = ImageIO.read(file);
        return image == null ? null : sensorFrame(image);
    }

    /**
     * The upright picture (its last row or column left out when odd, as 4:2:0 needs even sides) turned
     * a quarter counter-clockwise, in NV21: sensor pixel (sx, sy) is picture pixel (w - 1 - sy, sx).
     */
    static Nv21 sensorFrame(BufferedImage image) {
        final int w = image.getWidth() & ~1;
        final int h = image.getHeight() & ~1;
        final int sw = h;
        final int sh = w;
        final byte[] out = new byte[sw * sh * 3 / 2];
        final int[] rgb = image.getRGB(0, 0, w, h, null, 0, w);
        for (int sy = 0; sy < sh; ++sy) {
            for (int sx = 0; sx < sw; ++sx) {
                final int p = rgb[sx * w + (w - 1 - sy)];
                out[sy * sw + sx] = (byte) luma((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        }
        int vu = sw * sh;
        for (int sy = 0; sy < sh; sy += 2) {
            for (int sx = 0; sx < sw; sx += 2) {
                int r = 0;
                int g = 0;
                int b = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        final int p = rgb[(sx + dx) * w + (w - 1 - (sy + dy))];
                        r += (p >> 16) & 0xFF;
                        g += (p >> 8) & 0xFF;
                        b += p & 0xFF;
                    }
                }
                r = (r + 2) / 4;
                g = (g + 2) / 4;
                b = (b + 2) / 4;
                out[vu++] = (byte) (((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
                out[vu++] = (byte) (((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
            }
        }
        return new Nv21(out, sw, sh);
    }

    static int luma(int r, int g, int b) {
        return ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
    }
}
