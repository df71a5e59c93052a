package com.lotusar.host;

import static org.junit.Assert.assertEquals;

import java.awt.image.BufferedImage;
import org.junit.Test;

/** The camera's picture as a phone's sensor gives it: turned onto its side, in NV21. */
public class CameraTest {
    private static final int RED = 0xFF0000;
    private static final int GREEN = 0x00FF00;
    private static final int BLUE = 0x0000FF;
    private static final int WHITE = 0xFFFFFF;

    /** A picture of 2 x 2 blocks, each one colour, so that every chroma sample is exact. */
    private static BufferedImage blocks(int[][] colours, int extra) {
        final int rows = colours.length;
        final int columns = colours[0].length;
        final BufferedImage image = new BufferedImage(columns * 2 + extra, rows * 2 + extra, BufferedImage.TYPE_INT_RGB);
        for (int y = 0; y < image.getHeight(); ++y) {
            for (int x = 0; x < image.getWidth(); ++x) {
                image.setRGB(x, y, colours[Math.min(y / 2, rows - 1)][Math.min(x / 2, columns - 1)]);
            }
        }
        return image;
    }

    private static int y(Camera.Nv21 f, int x, int yy) {
        return f.pixels()[yy * f.width() + x] & 0xFF;
    }

    /** The V and U samples of the 2 x 2 block at sensor pixel (x, y). */
    private static int[] vu(Camera.Nv21 f, int x, int yy) {
        final int at = f.width() * f.height() + (yy / 2) * f.width() + (x / 2) * 2;
        return new int[] {f.pixels()[at] & 0xFF, f.pixels()[at + 1] & 0xFF};
    }

    @Test
    public void theUprightPictureLiesOnItsSideAsTheSensorSeesIt() {
        // Upright, 2 blocks across and 3 down: turning the sensor's frame a quarter clockwise must
        // give it back, so the picture's top right corner is the frame's top left.
        final Camera.Nv21 f = Camera.sensorFrame(blocks(new int[][] {{RED, GREEN}, {BLUE, WHITE}, {RED, RED}}, 0));
        assertEquals(6, f.width());
        assertEquals(4, f.height());
        assertEquals(6 * 4 * 3 / 2, f.pixels().length);
        assertEquals("top right: green", Camera.luma(0, 255, 0), y(f, 0, 0));
        assertEquals("top left: red", Camera.luma(255, 0, 0), y(f, 0, 2));
        assertEquals("middle right: white", Camera.luma(255, 255, 255), y(f, 2, 0));
        assertEquals("bottom left: red", Camera.luma(255, 0, 0), y(f, 4, 3));
    }

    @Test
    public void chromaIsVideoRangeBt601WithVBeforeU() {
        final Camera.Nv21 f = Camera.sensorFrame(blocks(new int[][] {{RED, BLUE}, {WHITE, WHITE}}, 0));
        // The picture's top right (blue) comes first in the frame, then its top left (red) below it.
        assertEquals(41, y(f, 0, 0));
        final int[] blue = vu(f, 0, 0);
        assertEquals("V of blue", 110, blue[0]);
        assertEquals("U of blue", 240, blue[1]);
        final int[] red = vu(f, 0, 2);
        assertEquals("V of red", 240, red[0]);
        assertEquals("U of red", 90, red[1]);
        assertEquals(82, y(f, 0, 2));
        final int[] white = vu(f, 2, 0);
        assertEquals(128, white[0]);
        assertEquals(128, white[1]);
        assertEquals(235, y(f, 2, 0));
    }

    @Test
    public void anOddSideLosesItsLastRowOrColumn() {
        final Camera.Nv21 f = Camera.sensorFrame(blocks(new int[][] {{RED, GREEN}, {BLUE, WHITE}}, 1));
        assertEquals(4, f.width());
        assertEquals(4, f.height());
        assertEquals("the picture's top right block, not its extra column", Camera.luma(0, 255, 0), y(f, 0, 0));
    }
}
