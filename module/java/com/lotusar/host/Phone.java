package com.lotusar.host;

import com.lotusar.LotusAR;

/**
 * The phone as the Java host plays it: where the visitor stands or walks to, turned into the location
 * fixes a phone's location provider delivers; which way the visitor faces and how the phone is held,
 * turned into its compass, rotation vector and accelerometer readings before every frame; and what
 * the phone says about its screen and model.
 * A fix comes at once after the visitor has been put somewhere and whenever the module's location
 * service has just begun to take them, then once a second of scene time on a fixed grid; a fix the
 * module refuses (its service is not running) is offered again at the next frame.
 */
final class Phone {
    static final double WALKING_SPEED = 1.4;
    static final double FIX_INTERVAL_SECONDS = 1.0;
    /** Fix timestamps are this plus the scene time: a phone's clock (2024-01-01 UTC) that repeats. */
    static final double CLOCK_EPOCH_SECONDS = 1704067200.0;
    static final float FIX_ACCURACY_METRES = 5.0f;
    private static final double TIME_SLACK = 1e-9;
    private static final double EARTH_RADIUS_METRES = 6371000.0;

    private final long module;
    private boolean located;
    private double latitude;
    private double longitude;
    private boolean walking;
    private double walkLatitude;
    private double walkLongitude;
    private double walkSpeed;
    private boolean moved;
    private boolean taking;
    private double nextFixAt;
    private double lastStep;
    private volatile int screenHeight;
    private double heading;
    private double pitch;
    private double roll;
    private double[] lastAttitude;

    Phone(long module, int screenHeight) {
        this.module = module;
        this.screenHeight = screenHeight;
    }

    int screenHeight() {
        return screenHeight;
    }

    synchronized void at(double lat, double lon) {
        latitude = lat;
        longitude = lon;
        located = true;
        walking = false;
        moved = true;
    }

    synchronized void walkTo(double lat, double lon, double speed) {
        walkLatitude = lat;
        walkLongitude = lon;
        walkSpeed = speed;
        walking = located;
    }

    /** Degrees clockwise from north. */
    synchronized void face(double degrees) {
        heading = ((degrees % 360) + 360) % 360;
    }

    /** Degrees the camera looks above the horizon, and the phone's turn clockwise as its screen is seen. */
    synchronized void tilt(double pitchDegrees, double rollDegrees) {
        pitch = pitchDegrees;
        roll = rollDegrees;
    }

    void setLocationState(int state) {
        LotusAR.nativeSetLocationState(module, state);
    }

    void setScreen(int width, int height) {
        screenHeight = height;
        LotusAR.nativeSetScreen(module, width, height);
    }

    void setOrientation(int orientation) {
        LotusAR.nativeSetDeviceOrientation(module, orientation);
    }

    void setModel(String model) {
        LotusAR.nativeSetDeviceModel(module, model);
    }

    /** On the frame thread, before the frame of scene time {@code now}. */
    synchronized void beforeFrame(double now) {
        final double dt = Math.max(0, now - lastStep);
        lastStep = now;
        walk(dt);
        feedSensors(now, dt);
        if (!located) {
            return;
        }
        if (!taking || moved) {
            taking = push(now);
            nextFixAt = now + FIX_INTERVAL_SECONDS;
        } else if (now + TIME_SLACK >= nextFixAt) {
            taking = push(now);
            while (nextFixAt <= now + TIME_SLACK) {
                nextFixAt += FIX_INTERVAL_SECONDS;
            }
        }
        moved = false;
    }

    // The compass, the rotation vector with its rate, and the accelerometer, as a phone at rest reads them.
    private void feedSensors(double now, double dt) {
        final long at = Math.round(now * 1e9);
        final double[] q = Attitude.held(heading, pitch, roll);
        final double[] rate = lastAttitude == null ? new double[3] : Attitude.rate(lastAttitude, q, dt);
        lastAttitude = q;
        final double[] g = Attitude.gravity(q);
        LotusAR.nativePushCompass(module, (float) heading, (float) heading, 0, at);
        LotusAR.nativePushGyroscope(module, (float) q[0], (float) q[1], (float) q[2], (float) q[3], (float) rate[0],
                (float) rate[1], (float) rate[2], at);
        LotusAR.nativePushAccelerometer(module, (float) g[0], (float) g[1], (float) g[2], at);
    }

    private boolean push(double now) {
        return LotusAR.nativePushLocation(module, latitude, longitude, 0, FIX_ACCURACY_METRES, CLOCK_EPOCH_SECONDS + now);
    }

    private void walk(double dt) {
        if (!walking) {
            return;
        }
        final double remaining = haversineMetres(latitude, longitude, walkLatitude, walkLongitude);
        final double step = walkSpeed * dt;
        if (step >= remaining) {
            latitude = walkLatitude;
            longitude = walkLongitude;
            walking = false;
            return;
        }
        final double bearing = Math.toRadians(bearingDegrees(latitude, longitude, walkLatitude, walkLongitude));
        final double d = step / EARTH_RADIUS_METRES;
        final double p1 = Math.toRadians(latitude);
        final double sinP2 = Math.sin(p1) * Math.cos(d) + Math.cos(p1) * Math.sin(d) * Math.cos(bearing);
        final double p2 = Math.asin(Math.max(-1, Math.min(1, sinP2)));
        final double l2 = Math.toRadians(longitude)
                + Math.atan2(Math.sin(bearing) * Math.sin(d) * Math.cos(p1), Math.cos(d) - Math.sin(p1) * sinP2);
        latitude = Math.toDegrees(p2);
        longitude = wrapLongitude(Math.toDegrees(l2));
    }

    static double haversineMetres(double lat1, double lon1, double lat2, double lon2) {
        final double s = Math.sin(Math.toRadians(lat2 - lat1) / 2);
        final double t = Math.sin(Math.toRadians(lon2 - lon1) / 2);
        final double a = s * s + Math.cos(Math.toRadians(lat1)) * Math.cos(Math.toRadians(lat2)) * t * t;
        return 2.0 * EARTH_RADIUS_METRES * Math.asin(Math.sqrt(Math.max(0, Math.min(1, a))));
    }

    static double bearingDegrees(double lat1, double lon1, double lat2, double lon2) {
        final double p1 = Math.toRadians(lat1);
        final double p2 = Math.toRadians(lat2);
        final double dLon = Math.toRadians(lon2 - lon1);
        final double y = Math.sin(dLon) * Math.cos(p2);
        final double x = Math.cos(p1) * Math.sin(p2) - Math.sin(p1) * Math.cos(p2) * Math.cos(dLon);
        if (x == 0 && y == 0) {
            return 0;
        }
        final double deg = Math.toDegrees(Math.atan2(y, x));
        return deg < 0 ? deg + 360 : deg;
    }

    private static double wrapLongitude(double deg) {
        double r = (deg + 180.0) % 360.0;
        if (r < 0) {
            r += 360.0;
        }
        return r - 180.0;
    }
}
