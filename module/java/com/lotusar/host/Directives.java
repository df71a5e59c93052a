package com.lotusar.host;

import com.lotusar.LotusAR;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.function.Function;
import java.util.regex.Pattern;

/**
 * The lines the Java host plays: the host app's own (calls on the channel, commands, waiting for and
 * checking events) and the few device lines that the module's calls can feed (location, screen,
 * orientation, model). Each checks its arguments before the script runs, with the words of the
 * scenario runner, so a script means the same to both.
 */
final class Directives {
    interface Action {
        void run(Player player, List<Script.Token> args) throws Player.Failure, InterruptedException;
    }

    record Directive(String name, Function<List<Script.Token>, String> check, Action action) {}

    static final double MAX_SECONDS = 86400;
    static final double EXPECT_SECONDS = 10;
    static final double SCENE_SECONDS = 2;
    static final int MAX_SCREEN_SIDE = 100_000;
    static final long MAX_FRAMES = 10_000_000;
    static final String CHANNEL = "UnityInterfaceManager";

    private static final Set<String> CHANNEL_OPERATIONS =
            Set.of("SetAndroidClassName", "SetAndroidActivityName", "UnityRecieveMessage", "SetLogEnabled");
    private static final Pattern NUMBER = Pattern.compile("[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?");
    private static final Pattern WHOLE = Pattern.compile("[+-]?\\d{1,18}");
    static final List<String> ORIENTATIONS = List.of(
            "Unknown", "Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight", "FaceUp", "FaceDown");

    private Directives() {}

    static Map<String, Directive> table() {
        final Map<String, Directive> t = new LinkedHashMap<>();
        for (Directive d : List.of(host(), send(), raw(), call(), waitFor(), frames(), expect(), expectNone(),
                expectScene(), print(), location(), at(), walk(), face(), tilt(), screen(), orientation(), model(), camera(), cameraAsset(),
                ar(), tap(), touch())) {
            t.put(d.name(), d);
        }
        return t;
    }

    static String unknown(String name) {
        return "unknown directive \"" + name + "\" (the Java host plays the host app's lines and the device"
                + " lines a host feeds; the scenario runner's looks inside the module are lotusar-host's)";
    }

    private static Directive host() {
        final String usage = "host OPERATION [TEXT]";
        return new Directive("host", args -> {
            final String why = count(args, 1, 2, usage);
            if (why != null) return why;
            if (!CHANNEL_OPERATIONS.contains(args.get(0).text())) {
                return CHANNEL + " has no operation \"" + args.get(0).text() + "\" (its operations include"
                        + " SetAndroidClassName, SetAndroidActivityName, UnityRecieveMessage and SetLogEnabled)";
            }
            return null;
        }, (p, args) -> p.hostCall(CHANNEL, args.get(0).text(), textAt(args, 1)));
    }

    private static Directive send() {
        final String usage = "send NAME [PAYLOAD]";
        return new Directive("send", args -> {
            final String why = count(args, 1, 2, usage);
            if (why != null) return why;
            if (args.get(0).text().isEmpty()) return "the command name is empty (use raw for such a message)";
            if (args.get(0).text().contains(Inbox.SEPARATOR)) {
                return "the command name holds the separator \\?/ (use raw for such a message)";
            }
            return null;
        }, (p, args) -> p.hostCall(CHANNEL, "UnityRecieveMessage",
                args.get(0).text() + Inbox.SEPARATOR + textAt(args, 1)));
    }

    private static Directive raw() {
        return new Directive("raw", args -> count(args, 1, 1, "raw TEXT"),
                (p, args) -> p.hostCall(CHANNEL, "UnityRecieveMessage", args.get(0).text()));
    }

    private static Directive call() {
        return new Directive("call", args -> count(args, 2, 3, "call OBJECT OPERATION [TEXT]"),
                (p, args) -> p.hostCall(args.get(0).text(), args.get(1).text(), textAt(args, 2)));
    }

    private static Directive waitFor() {
        return new Directive("wait", args -> {
            final String why = count(args, 1, 1, "wait SECONDS");
            if (why != null) return why;
            return seconds(args.get(0)) == null ? secondsError(args.get(0)) : null;
        }, (p, args) -> p.runFrames(p.framesFor(seconds(args.get(0)))));
    }

    private static Directive frames() {
        return new Directive("frames", args -> {
            final String why = count(args, 1, 1, "frames N");
            if (why != null) return why;
            return whole(args.get(0), 0, MAX_FRAMES) == null
                    ? "\"" + args.get(0).text() + "\" is not a whole number of frames from 0 to " + MAX_FRAMES
                    : null;
        }, (p, args) -> p.runFrames(whole(args.get(0), 0, MAX_FRAMES)));
    }

    private static Directive expect() {
        final String usage = "expect EVENT [PAYLOAD] [within SECONDS]";
        return new Directive("expect", args -> {
            final Within w = within(args, EXPECT_SECONDS);
            if (w.error != null) return w.error;
            return count(args.subList(0, w.positional), 1, 2, usage);
        }, (p, args) -> {
            final Within w = within(args, EXPECT_SECONDS);
            p.expect(args.get(0).text(), w.positional == 2 ? args.get(1).text() : null, w.seconds);
        });
    }

    private static Directive expectNone() {
        final String usage = "expect-none EVENT for SECONDS";
        return new Directive("expect-none", args -> {
            final String why = count(args, 3, 3, usage);
            if (why != null) return why;
            if (args.get(1).quoted() || !args.get(1).text().equals("for")) {
                return "expected \"for\" after the event (usage: " + usage + ")";
            }
            return seconds(args.get(2)) == null ? secondsError(args.get(2)) : null;
        }, (p, args) -> p.expectNone(args.get(0).text(), seconds(args.get(2))));
    }

    private static Directive expectScene() {
        final String usage = "expect-scene NAME [within SECONDS]";
        return new Directive("expect-scene", args -> {
            final Within w = within(args, SCENE_SECONDS);
            if (w.error != null) return w.error;
            return count(args.subList(0, w.positional), 1, 1, usage);
        }, (p, args) -> p.expectScene(args.get(0).text(), within(args, SCENE_SECONDS).seconds));
    }

    private static Directive print() {
        return new Directive("print", args -> null, (p, args) -> {
            final StringBuilder line = new StringBuilder();
            for (int i = 0; i < args.size(); ++i) {
                line.append(i == 0 ? "" : " ").append(args.get(i).text());
            }
            p.print(line.toString());
        });
    }

    private static final List<String> LOCATION_STATES = List.of("off", "initialising", "running", "failed");
    private static final int[] LOCATION_CODES = {
        LotusAR.LOCATION_OFF, LotusAR.LOCATION_INITIALISING, LotusAR.LOCATION_RUNNING, LotusAR.LOCATION_FAILED};

    // The phone's location service as its platform reports it. The runner's SECONDS (a start that
    // initialises for a while) are its virtual phone's: a host is never told when the module starts
    // the service, so it cannot play them.
    private static Directive location() {
        final String usage = "location off|initialising|running|failed";
        return new Directive("location", args -> {
            final String why = count(args, 1, 2, usage);
            if (why != null) return why;
            final String state = args.get(0).text();
            if (!LOCATION_STATES.contains(state)) return "unknown location state \"" + state + "\" (" + usage + ")";
            if (args.size() == 2) {
                return "the Java host reports the service's state as it is: SECONDS of initialising after each"
                        + " start are the scenario runner's (usage: " + usage + ")";
            }
            return null;
        }, (p, args) -> p.phone().setLocationState(LOCATION_CODES[LOCATION_STATES.indexOf(args.get(0).text())]));
    }

    private static Directive at() {
        return new Directive("at", args -> {
            final String why = count(args, 2, 2, "at LAT LON");
            return why != null ? why : latLonError(args);
        }, (p, args) -> p.phone().at(degrees(args.get(0), -90, 90), degrees(args.get(1), -180, 180)));
    }

    private static Directive walk() {
        return new Directive("walk", args -> {
            String why = count(args, 2, 3, "walk LAT LON [SPEED]");
            if (why == null) why = latLonError(args);
            if (why == null && args.size() == 3 && degrees(args.get(2), 0.01, 100) == null) {
                why = "\"" + args.get(2).text() + "\" is not a walking speed from 0.01 to 100 m/s";
            }
            return why;
        }, (p, args) -> p.phone().walkTo(degrees(args.get(0), -90, 90), degrees(args.get(1), -180, 180),
                args.size() == 3 ? degrees(args.get(2), 0.01, 100) : Phone.WALKING_SPEED));
    }

    private static Directive face() {
        return new Directive("face", args -> {
            final String why = count(args, 1, 1, "face DEGREES");
            if (why != null) return why;
            return degrees(args.get(0), -3600, 3600) == null ? "\"" + args.get(0).text() + "\" is not a heading in degrees" : null;
        }, (p, args) -> p.phone().face(degrees(args.get(0), -3600, 3600)));
    }

    private static Directive tilt() {
        return new Directive("tilt", args -> {
            final String why = count(args, 2, 2, "tilt PITCH ROLL");
            if (why != null) return why;
            if (degrees(args.get(0), -90, 90) == null) return "\"" + args.get(0).text() + "\" is not a pitch from -90 to 90";
            if (degrees(args.get(1), -180, 180) == null) return "\"" + args.get(1).text() + "\" is not a roll from -180 to 180";
            return null;
        }, (p, args) -> p.phone().tilt(degrees(args.get(0), -90, 90), degrees(args.get(1), -180, 180)));
    }

    private static Directive screen() {
        return new Directive("screen", args -> {
            final String why = count(args, 2, 2, "screen W H");
            if (why != null) return why;
            for (Script.Token t : args) {
                if (whole(t, 1, MAX_SCREEN_SIDE) == null) {
                    return "\"" + t.text() + "\" is not a screen side in pixels from 1 to " + MAX_SCREEN_SIDE;
                }
            }
            return null;
        }, (p, args) -> p.phone().setScreen(whole(args.get(0), 1, MAX_SCREEN_SIDE).intValue(),
                whole(args.get(1), 1, MAX_SCREEN_SIDE).intValue()));
    }

    private static Directive orientation() {
        return new Directive("orientation", args -> {
            final String why = count(args, 1, 1, "orientation NAME");
            if (why != null) return why;
            return ORIENTATIONS.contains(args.get(0).text()) ? null
                    : "unknown orientation \"" + args.get(0).text() + "\" (" + String.join(", ", ORIENTATIONS) + ")";
        }, (p, args) -> p.phone().setOrientation(ORIENTATIONS.indexOf(args.get(0).text())));
    }

    private static Directive model() {
        return new Directive("model", args -> count(args, 1, 1, "model TEXT"),
                (p, args) -> p.phone().setModel(args.get(0).text()));
    }

    private static Directive camera() {
        return new Directive("camera", args -> count(args, 1, 1, "camera FILE|none"), (p, args) -> {
            final String what = args.get(0).text();
            p.see(what.equals("none") ? null : what, false);
        });
    }

    private static Directive cameraAsset() {
        final String usage = "camera-asset PATH";
        return new Directive("camera-asset", args -> {
            final String why = count(args, 1, 1, usage);
            if (why != null) return why;
            final String path = args.get(0).text();
            return path.isEmpty() || path.startsWith("/")
                    ? "\"" + path + "\" is not a path inside the assets folder (" + usage + ")" : null;
        }, (p, args) -> p.see(args.get(0).text(), true));
    }

    private static Directive ar() {
        final String usage = "ar unsupported|none";
        return new Directive("ar", args -> {
            final String why = count(args, 1, 1, usage);
            if (why != null) return why;
            final String what = args.get(0).text();
            if (what.equals("unsupported") || what.equals("none")) return null;
            return "the Java host says whether the phone has the AR framework, and feeds no AR frames: \"" + what
                    + "\" is the scenario runner's (usage: " + usage + ")";
        }, (p, args) -> p.setArAvailability(
                args.get(0).text().equals("unsupported") ? LotusAR.AR_UNSUPPORTED : LotusAR.AR_UNKNOWN));
    }

    // A tap as a finger makes it: down, a frame, up, a frame.
    private static Directive tap() {
        return new Directive("tap", args -> {
            final String why = count(args, 2, 2, "tap X Y");
            return why != null ? why : pixelError(args, 0);
        }, (p, args) -> {
            final float x = pixel(args.get(0));
            final float y = pixel(args.get(1));
            p.touch(0, LotusAR.TOUCH_DOWN, x, y);
            p.touch(0, LotusAR.TOUCH_UP, x, y);
        });
    }

    private static final List<String> PHASES = List.of("down", "move", "up");
    private static final int[] PHASE_CODES = {LotusAR.TOUCH_DOWN, LotusAR.TOUCH_MOVE, LotusAR.TOUCH_UP};
    private static final int MAX_FINGER_ID = 9;

    private static Directive touch() {
        final String usage = "touch ID down|move|up X Y";
        return new Directive("touch", args -> {
            final String why = count(args, 4, 4, usage);
            if (why != null) return why;
            if (whole(args.get(0), 0, MAX_FINGER_ID) == null) {
                return "\"" + args.get(0).text() + "\" is not a finger id from 0 to " + MAX_FINGER_ID;
            }
            if (!PHASES.contains(args.get(1).text())) return "\"" + args.get(1).text() + "\" is not down, move or up";
            return pixelError(args, 2);
        }, (p, args) -> p.touch(whole(args.get(0), 0, MAX_FINGER_ID).intValue(),
                PHASE_CODES[PHASES.indexOf(args.get(1).text())], pixel(args.get(2)), pixel(args.get(3))));
    }

    // ---- readers shared by the checks and the actions, so the two cannot disagree

    static Float pixel(Script.Token t) {
        final Double v = number(t);
        return v == null || v < 0 || v > MAX_SCREEN_SIDE ? null : v.floatValue();
    }

    private static String pixelError(List<Script.Token> args, int from) {
        for (int i = from; i < from + 2; ++i) {
            if (pixel(args.get(i)) == null) {
                return "\"" + args.get(i).text() + "\" is not a pixel coordinate from 0 to " + MAX_SCREEN_SIDE;
            }
        }
        return null;
    }

    static String count(List<Script.Token> args, int min, int max, String usage) {
        if (args.size() < min) return "missing argument (usage: " + usage + ")";
        if (args.size() > max) return "too many arguments (usage: " + usage + "; quote an argument that holds blanks)";
        return null;
    }

    static String textAt(List<Script.Token> args, int i) {
        return i < args.size() ? args.get(i).text() : "";
    }

    static Double number(Script.Token t) {
        if (!NUMBER.matcher(t.text()).matches()) return null;
        final double v = Double.parseDouble(t.text());
        return Double.isFinite(v) ? v : null;
    }

    static Double seconds(Script.Token t) {
        final Double v = number(t);
        return v == null || v < 0 || v > MAX_SECONDS ? null : v;
    }

    static String secondsError(Script.Token t) {
        return "\"" + t.text() + "\" is not a number of seconds from 0 to " + (int) MAX_SECONDS;
    }

    static Long whole(Script.Token t, long min, long max) {
        if (!WHOLE.matcher(t.text()).matches()) return null;
        final long v = Long.parseLong(t.text());
        return v < min || v > max ? null : v;
    }

    static Double degrees(Script.Token t, double min, double max) {
        final Double v = number(t);
        return v == null || v < min || v > max ? null : v;
    }

    private static String latLonError(List<Script.Token> args) {
        if (degrees(args.get(0), -90, 90) == null) return "\"" + args.get(0).text() + "\" is not a latitude from -90 to 90";
        if (degrees(args.get(1), -180, 180) == null) {
            return "\"" + args.get(1).text() + "\" is not a longitude from -180 to 180";
        }
        return null;
    }

    /** A trailing unquoted {@code within SECONDS}: what comes before it, and the time-out. */
    static final class Within {
        int positional;
        double seconds;
        String error;
    }

    static Within within(List<Script.Token> args, double defaultSeconds) {
        final Within w = new Within();
        w.positional = args.size();
        w.seconds = defaultSeconds;
        for (int i = 1; i < args.size(); ++i) {
            if (args.get(i).quoted() || !args.get(i).text().equals("within")) continue;
            if (i + 2 != args.size()) {
                w.error = "\"within\" must end the line, followed by one number of seconds"
                        + " (quote \"within\" to use it as a value)";
                return w;
            }
            final Double s = seconds(args.get(i + 1));
            if (s == null) {
                w.error = "within: " + secondsError(args.get(i + 1));
                return w;
            }
            w.positional = i;
            w.seconds = s;
            break;
        }
        return w;
    }
}
