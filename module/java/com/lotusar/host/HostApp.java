package com.lotusar.host;

import com.lotusar.LotusAR;
import com.lotusar.demo.HostActivity;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.Comparator;
import java.util.Map;
import java.util.stream.Stream;

/**
 * A desktop host app for the Lotus AR module, in plain Java: it loads the native library as an
 * Android app does, creates a module, names its activity to the module's channel through the
 * script's own lines, runs the frames on a thread of their own and plays a scenario script's host
 * lines from its main thread. It prints what its activity receives exactly as the scenario runner
 * prints it, so the two can be compared line by line.
 *
 * <p>Run with {@code --help} for the options.
 *
 * <p>Exit status: 0 the script ran through; 1 a line did not come true (SCRIPT:LINE: why); 2 a malformed
 * script, a bad option, or no native library.
 */
public final class HostApp {
    static final int EXIT_OK = 0;
    static final int EXIT_FAILED = 1;
    static final int EXIT_MALFORMED = 2;

    static final String USAGE = String.join("\n",
            "usage: java -Djava.library.path=LIBDIR -cp CLASSES com.lotusar.host.HostApp [options] SCRIPT",
            "  --assets DIR          the module's assets folder (default ./assets)",
            "  --data-dir DIR        the app's data folder (default: a fresh temporary folder, removed afterwards)",
            "  --frame-rate N        frames per second of scene time (1..1000, default 30)",
            "  --seed N              the run's random seed (default 0x5EED)",
            "  --screen WxH          the screen in pixels (default 1080x1920)",
            "  --site                run the demo site service (the assets' config/site.json); ${SITE} is its address",
            "  --site-time TIME      the site service's clock, yyyy-MM-dd HH:mm:ss or yyyy-MM-ddTHH:mm:ss",
            "  --site-service PATH   the lotusar-site program (default: lotusar-site on the PATH)",
            "Lines: " + String.join(", ", Directives.table().keySet()) + ".",
            "Output: one line per message the activity receives, \"<scene time, 3 decimals> <message>\", and",
            "the lines of print. Exit status: 0 the script ran through; 1 a line did not come true",
            "(SCRIPT:LINE: why); 2 a malformed script, a bad option, or no native library.");

    private HostApp() {}

    static final class Options {
        String assets = "assets";
        String dataDir;
        int frameRate = 30;
        long seed = 0x5EED;
        int width = 1080;
        int height = 1920;
        boolean site;
        String siteTime;
        String siteService = "lotusar-site";
        String script;
    }

    public static void main(String[] args) {
        System.exit(run(args, System.out, System.err));
    }

    static int run(String[] args, PrintStream out, PrintStream err) {
        if (Arrays.asList(args).contains("--help")) {
            out.println(USAGE);
            return EXIT_OK;
        }
        final Options options;
        try {
            options = parse(args);
        } catch (IllegalArgumentException e) {
            err.println("lotusar-javahost: " + e.getMessage() + "\nRun with --help for the usage.");
            return EXIT_MALFORMED;
        }
        final String text;
        try {
            text = Files.readString(Paths.get(options.script), StandardCharsets.UTF_8);
        } catch (NoSuchFileException e) {
            err.println(options.script + ": cannot read the script: no such file");
            return EXIT_MALFORMED;
        } catch (IOException e) {
            err.println(options.script + ": cannot read the script: " + e);
            return EXIT_MALFORMED;
        }
        SiteProcess site = null;
        try {
            if (options.site) {
                site = SiteProcess.start(options.siteService, options.assets + "/config/site.json", options.siteTime);
            }
            return play(options, site, site == null ? text : text.replace("${SITE}", site.address()), out, err);
        } catch (IOException e) {
            err.println("lotusar-javahost: --site: " + e.getMessage());
            return EXIT_MALFORMED;
        } finally {
            if (site != null) {
                site.close();
            }
        }
    }

    private static int play(Options options, SiteProcess site, String text, PrintStream out, PrintStream err) {
        final Map<String, Directives.Directive> table = Directives.table();
        final Script script = Script.parse(text, table);
        if (!script.errors.isEmpty()) {
            for (Script.Error e : script.errors) {
                err.println(options.script + ":" + e.line() + ": " + e.message());
            }
            return EXIT_MALFORMED;
        }
        try {
            // The activity's class loads the native library, as an app's activity does.
            Class.forName(HostActivity.class.getName());
        } catch (ClassNotFoundException | UnsatisfiedLinkError | ExceptionInInitializerError e) {
            err.println("lotusar-javahost: the native library lotusar does not load (java.library.path is "
                    + System.getProperty("java.library.path") + "): " + e);
            return EXIT_MALFORMED;
        }
        Path temp = null;
        try {
            String dataDir = options.dataDir;
            if (dataDir == null) {
                temp = Files.createTempDirectory("lotusar-javahost-");
                dataDir = temp.toString();
            }
            return playIn(options, site, script, dataDir, out, err);
        } catch (IOException e) {
            err.println("lotusar-javahost: no data folder: " + e.getMessage());
            return EXIT_FAILED;
        } finally {
            if (temp != null) {
                removeTree(temp);
            }
        }
    }

    private static int playIn(Options options, SiteProcess site, Script script, String dataDir, PrintStream out,
            PrintStream err) {
        final long module = LotusAR.nativeCreate(options.assets, dataDir, options.width, options.height, options.seed);
        if (module == 0) {
            err.println("lotusar-javahost: the module could not be created");
            return EXIT_FAILED;
        }
        if (site != null) {
            LotusAR.nativeSetSetting(module, "directions.base", site.address());
            LotusAR.nativeSetSetting(module, "directions.key", SiteProcess.DIRECTIONS_KEY);
        }
        final Inbox inbox = new Inbox(out);
        final Phone phone = new Phone(module, options.height);
        final Camera camera = new Camera(module, err);
        final FrameLoop frames = new FrameLoop(module, 1.0 / options.frameRate, now -> {
            phone.beforeFrame(now);
            camera.beforeFrame(now);
        });
        HostActivity.instance = new HostActivity(message -> inbox.add(frames.time(), message));
        final Player player = new Player(module, frames, inbox, phone, camera, options.assets, options.frameRate, out, err);
        int line = 0;
        try {
            for (Script.Statement statement : script.statements) {
                line = statement.line();
                statement.directive().action().run(player, statement.args());
            }
            return EXIT_OK;
        } catch (Player.Failure e) {
            err.println(options.script + ":" + line + ": " + e.getMessage());
            return EXIT_FAILED;
        } catch (InterruptedException | RuntimeException e) {
            err.println(options.script + ":" + line + ": error: " + e);
            return EXIT_FAILED;
        } catch (UnsatisfiedLinkError e) {
            err.println(options.script + ":" + line + ": this liblotusar lacks a call the line needs: " + e.getMessage());
            return EXIT_FAILED;
        } finally {
            frames.close();
            // Events sent while the module goes still reach the activity, at the last frame's time.
            LotusAR.nativeDestroy(module);
            HostActivity.instance = null;
        }
    }

    static Options parse(String[] args) {
        final Options o = new Options();
        for (int i = 0; i < args.length; ++i) {
            final String a = args[i];
            switch (a) {
                case "--assets" -> o.assets = value(args, ++i, a);
                case "--data-dir" -> o.dataDir = value(args, ++i, a);
                case "--frame-rate" -> o.frameRate = wholeOption(value(args, ++i, a), 1, 1000, a);
                case "--seed" -> o.seed = seedOption(value(args, ++i, a));
                case "--screen" -> screenOption(value(args, ++i, a), o);
                case "--site" -> o.site = true;
                case "--site-time" -> o.siteTime = value(args, ++i, a);
                case "--site-service" -> o.siteService = value(args, ++i, a);
                default -> {
                    if (a.startsWith("--") || o.script != null) {
                        throw new IllegalArgumentException("unknown option or second script \"" + a + "\"");
                    }
                    o.script = a;
                }
            }
        }
        if (o.script == null) {
            throw new IllegalArgumentException("no script given");
        }
        if (!Files.isDirectory(Paths.get(o.assets))) {
            throw new IllegalArgumentException("--assets: \"" + o.assets + "\" is not a folder");
        }
        return o;
    }

    private static String value(String[] args, int i, String option) {
        if (i >= args.length) {
            throw new IllegalArgumentException(option + " needs a value");
        }
        return args[i];
    }

    private static int wholeOption(String text, int min, int max, String option) {
        try {
            final int v = Integer.parseInt(text);
            if (v >= min && v <= max) {
                return v;
            }
        } catch (NumberFormatException ignored) {
            // reported below
        }
        throw new IllegalArgumentException(option + ": \"" + text + "\" is not a whole number from " + min + " to " + max);
    }

    private static long seedOption(String text) {
        try {
            return text.startsWith("0x") || text.startsWith("0X") ? Long.parseUnsignedLong(text.substring(2), 16)
                    : Long.parseUnsignedLong(text);
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("--seed: \"" + text + "\" is not a whole number");
        }
    }

    private static void screenOption(String text, Options o) {
        final int x = Math.max(text.indexOf('x'), text.indexOf('X'));
        if (x < 0) {
            throw new IllegalArgumentException("--screen: \"" + text + "\" is not WxH");
        }
        o.width = wholeOption(text.substring(0, x), 1, Directives.MAX_SCREEN_SIDE, "--screen");
        o.height = wholeOption(text.substring(x + 1), 1, Directives.MAX_SCREEN_SIDE, "--screen");
    }

    private static void removeTree(Path root) {
        try (Stream<Path> paths = Files.walk(root)) {
            paths.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        } catch (IOException ignored) {
            // a temporary folder left behind is the system's to clear
        }
    }
}
