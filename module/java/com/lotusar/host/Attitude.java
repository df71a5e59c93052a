package com.lotusar.host;

/**
 * How the phone is held, as its rotation vector sensor reports it: a unit quaternion (x, y, z, w)
 * taking the phone's axes (x to the right edge, y to the top edge, z out of the screen) to the
 * world's (x east, y north, z up). Identity is the phone face up with its top edge to the north.
 */
final class Attitude {
    private Attitude() {}

    /**
     * The phone held upright in portrait (its back camera looking at the horizon to the north), then
     * turned to {@code heading} degrees clockwise from north, its camera raised {@code pitch} degrees
     * above the horizon, and the phone turned {@code roll} degrees clockwise as the visitor sees its
     * screen.
     */
    static double[] held(double heading, double pitch, double roll) {
        return multiply(multiply(about(0, 0, 1, -heading), about(1, 0, 0, 90 + pitch)), about(0, 0, 1, -roll));
    }

    /** The world's down in the phone's axes, in g: what an accelerometer at rest reads, gravity's sign. */
    static double[] gravity(double[] q) {
        return rotate(conjugate(q), 0, 0, -1);
    }

    /** Radians per second about the phone's axes that turn {@code from} into {@code to} in {@code dt}. */
    static double[] rate(double[] from, double[] to, double dt) {
        double[] d = multiply(conjugate(from), to);
        if (d[3] < 0) {
            d = new double[] {-d[0], -d[1], -d[2], -d[3]};
        }
        final double s = Math.sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (s < 1e-9 || !(dt > 0)) {
            return new double[] {0, 0, 0};
        }
        final double perSecond = 2.0 * Math.atan2(s, d[3]) / s / dt;
        return new double[] {d[0] * perSecond, d[1] * perSecond, d[2] * perSecond};
    }

    static double[] about(double x, double y, double z, double degrees) {
        final double half = Math.toRadians(degrees) / 2;
        final double s = Math.sin(half);
        return new double[] {x * s, y * s, z * s, Math.cos(half)};
    }

    static double[] multiply(double[] a, double[] b) {
        return new double[] {
            a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2],
        };
    }

    static double[] conjugate(double[] q) {
        return new double[] {-q[0], -q[1], -q[2], q[3]};
    }

    static double[] rotate(double[] q, double x, double y, double z) {
        final double[] v = multiply(multiply(q, new double[] {x, y, z, 0}), conjugate(q));
        return new double[] {v[0], v[1], v[2]};
    }
}
