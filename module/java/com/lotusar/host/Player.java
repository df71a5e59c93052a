package com.lotusar.host;

import com.lotusar.LotusAR;
import java.io.File;
import java.io.IOException;
import java.io.PrintStream;

/**
 * Plays a script's lines on the app's main thread, as an app's UI thread makes its calls: host calls
 * are queued with the module from here, and the frames that deliver them run on the frame thread.
 * Like the scenario runner, a host call is followed by the one frame that delivers it, and waiting
 * for an event runs frames only until it has arrived.
 */
final class Player {
    /** A line that did not come true: the run stops, and the reason is reported against the line. */
    static final class Failure extends Exception {
        private static final long serialVersionUID = 1L;

        Failure(String message) {
            super(message);
        }
    }

    private static final int SHOWN_MESSAGES = 20;

    private final long module;
    private final FrameLoop frames;
    private final Inbox inbox;
    private final Phone phone;
    private final Camera camera;
    private final String assetsDir;
    private final int frameRate;
    private final PrintStream out;
    private final PrintStream err;
    private int cursor;

    Player(long module, FrameLoop frames, Inbox inbox, Phone phone, Camera camera, String assetsDir, int frameRate,
            PrintStream out, PrintStream err) {
        this.module = module;
        this.frames = frames;
        this.inbox = inbox;
        this.phone = phone;
        this.camera = camera;
        this.assetsDir = assetsDir;
        this.frameRate = frameRate;
        this.out = out;
        this.err = err;
    }

    Phone phone() {
        return phone;
    }

    long framesFor(double seconds) {
        return seconds > 0 ? Math.round(seconds * frameRate) : 0;
    }

    void runFrames(long count) throws InterruptedException {
        frames.run(count);
    }

    void hostCall(String object, String operation, String text) throws InterruptedException {
        LotusAR.nativeSendMessage(module, object, operation, text);
        frames.run(1);
    }

    /**
     * One finger step as the script writes it (pixels, origin bottom left, as the scenario runner
     * takes them), given to the module as a phone's touch screen reports it (origin top left, y
     * down), then the frame that sees it. A step the module refuses is reported and the run goes on,
     * as a phone's stray touch would.
     */
    void touch(int finger, int phase, float x, float y) throws InterruptedException {
        final long at = Math.round((frames.time() + frames.frameSeconds()) * 1e9);
        final int result = LotusAR.nativePushTouch(module, finger, phase, x, phone.screenHeight() - y, at);
        if (result != LotusAR.OK) {
            err.println("lotusar-javahost: the module refused finger " + finger + "'s step (" + result + ")");
        }
        frames.run(1);
    }

    /** What the camera sees: a picture file, an assets' picture, or nothing. */
    void see(String path, boolean inAssets) throws Failure {
        if (path == null) {
            camera.see(null);
            return;
        }
        final File file = inAssets ? new File(assetsDir, path) : new File(path);
        final Camera.Nv21 picture;
        try {
            picture = Camera.read(file);
        } catch (IOException e) {
            throw new Failure("\"" + file + "\" cannot be read as a PNG or JPEG picture: " + e.getMessage());
        }
        if (picture == null) {
            throw new Failure("\"" + file + "\" cannot be read as a PNG or JPEG picture");
        }
        camera.see(picture);
    }

    void setArAvailability(int availability) {
        LotusAR.nativeSetArAvailability(module, availability);
    }

    void print(String line) {
        out.println(line);
        out.flush();
    }

    /**
     * Waits for an event as an app waits: the frames it runs go no faster than the frame rate, so that
     * an answer from the network gets the wall time a phone would give it within the same scene time.
     */
    void expect(String event, String payload, double seconds) throws Failure, InterruptedException {
        final int from = cursor;
        int scanned = from;
        final long budget = framesFor(seconds);
        final long start = System.nanoTime();
        for (long ran = 0;; ++ran) {
            for (; scanned < inbox.size(); ++scanned) {
                final Inbox.Message m = inbox.get(scanned);
                if (m.event().equals(event) && (payload == null || m.payload().equals(payload))) {
                    cursor = scanned + 1;
                    return;
                }
            }
            if (ran == budget) {
                break;
            }
            final long due = start + Math.round(ran * frames.frameSeconds() * 1e9);
            final long early = due - System.nanoTime();
            if (early > 0) {
                Thread.sleep(early / 1_000_000, (int) (early % 1_000_000));
            }
            frames.run(1);
        }
        throw new Failure("expect failed: no \"" + event + "\"" + (payload != null ? " with payload \"" + payload + "\"" : "")
                + " within " + seconds + " s (scene time is now " + Inbox.fixed3(frames.time()) + ")"
                + seen(from));
    }

    /** The scene the module ran last is NAME, at once or within SECONDS of frames, as a host can ask it. */
    void expectScene(String name, double seconds) throws Failure, InterruptedException {
        final long budget = framesFor(seconds);
        String scene = LotusAR.nativeGetScene(module);
        for (long ran = 0; !name.equals(scene) && ran < budget; ++ran) {
            frames.run(1);
            scene = LotusAR.nativeGetScene(module);
        }
        if (!name.equals(scene)) {
            throw new Failure("expect-scene failed: scene \"" + name + "\" not loaded within " + seconds
                    + " s; the loaded scene is \"" + scene + "\"");
        }
    }

    void expectNone(String event, double seconds) throws Failure, InterruptedException {
        int scanned = inbox.size();
        final long budget = framesFor(seconds);
        for (long ran = 0;; ++ran) {
            for (; scanned < inbox.size(); ++scanned) {
                final Inbox.Message m = inbox.get(scanned);
                if (m.event().equals(event)) {
                    throw new Failure("expect-none failed: \"" + event + "\" arrived at " + Inbox.fixed3(m.time())
                            + ", within " + seconds + " s: " + m.text());
                }
            }
            if (ran == budget) {
                return;
            }
            frames.run(1);
        }
    }

    private String seen(int from) {
        final int size = inbox.size();
        if (from >= size) {
            return "; nothing seen since the previous match";
        }
        final StringBuilder text = new StringBuilder("; seen since the previous match:");
        final int first = Math.max(from, size - SHOWN_MESSAGES);
        if (first > from) {
            text.append("\n    (").append(first - from).append(" earlier not shown)");
        }
        for (int i = first; i < size; ++i) {
            text.append("\n    ").append(inbox.get(i).line());
        }
        return text.toString();
    }
}
