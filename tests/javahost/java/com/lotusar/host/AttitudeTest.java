package com.lotusar.host;

import static org.junit.Assert.assertArrayEquals;

import org.junit.Test;

/** The phone's rotation vector for the ways a visitor holds it: where its camera looks, what it feels. */
public class AttitudeTest {
    private static final double EPS = 1e-9;

    /** Where the back camera (the phone's -z) looks, in world axes (x east, y north, z up). */
    private static double[] camera(double heading, double pitch, double roll) {
        return Attitude.rotate(Attitude.held(heading, pitch, roll), 0, 0, -1);
    }

    @Test
    public void theBackCameraLooksWhereTheVisitorFaces() {
        final double s = Math.sqrt(0.5);
        final Object[][] cases = {
            {0.0, 0.0, new double[] {0, 1, 0}},
            {90.0, 0.0, new double[] {1, 0, 0}},
            {180.0, 0.0, new double[] {0, -1, 0}},
            {270.0, 45.0, new double[] {-s, 0, s}},
            {0.0, -90.0, new double[] {0, 0, -1}},
        };
        for (Object[] c : cases) {
            assertArrayEquals("heading " + c[0] + ", pitch " + c[1], (double[]) c[2],
                    camera((double) c[0], (double) c[1], 0), EPS);
        }
    }

    @Test
    public void uprightTheAccelerometerFeelsGravityDownThePhone() {
        assertArrayEquals(new double[] {0, -1, 0}, Attitude.gravity(Attitude.held(123, 0, 0)), EPS);
        // Turned a quarter clockwise (landscape), its right edge points down.
        assertArrayEquals(new double[] {1, 0, 0}, Attitude.gravity(Attitude.held(0, 0, 90)), EPS);
        assertArrayEquals("face up, top edge north: the identity", new double[] {0, 0, 0, 1},
                Attitude.held(0, -90, 0), EPS);
    }

    @Test
    public void theRateIsTheTurnPerSecondAboutThePhonesAxes() {
        // Turning right by 9 degrees in a tenth of a second is -pi/2 rad/s about the phone's up (y).
        assertArrayEquals(new double[] {0, -Math.PI / 2, 0},
                Attitude.rate(Attitude.held(0, 0, 0), Attitude.held(9, 0, 0), 0.1), 1e-9);
        assertArrayEquals(new double[] {0, 0, 0}, Attitude.rate(Attitude.held(5, 0, 0), Attitude.held(5, 0, 0), 0.1), 0);
    }
}
