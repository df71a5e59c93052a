package com.lotusar.host;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Pattern;

/**
 * The demo site service (lotusar-site) for one run, on a free loopback port: started before the
 * script is read, so that ${SITE} in the script names its address, and stopped with the run.
 */
final class SiteProcess implements AutoCloseable {
    /** The one key the demo site's directions answer takes; the module is given the same. */
    static final String DIRECTIONS_KEY = "demo-key";
    private static final String LISTENING = "listening on ";
    private static final Pattern ISO_LOCAL = Pattern.compile("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}");

    private final Process process;
    private final String address;

    private SiteProcess(Process process, String address) {
        this.process = process;
        this.address = address;
    }

    static SiteProcess start(String binary, String siteFile, String siteTime) throws IOException {
        final List<String> command = new ArrayList<>(List.of(binary, "--site", siteFile, "--port", "0",
                "--directions-key", DIRECTIONS_KEY));
        if (siteTime != null) {
            command.add("--time");
            command.add(serviceTime(siteTime));
        }
        final Process process = new ProcessBuilder(command)
                .redirectError(ProcessBuilder.Redirect.INHERIT)
                .start();
        final BufferedReader lines =
                new BufferedReader(new InputStreamReader(process.getInputStream(), StandardCharsets.UTF_8));
        final String first = lines.readLine();
        if (first == null || !first.startsWith(LISTENING)) {
            process.destroy();
            throw new IOException("the site service did not start (" + binary + " said "
                    + (first == null ? "nothing" : "\"" + first + "\"") + ")");
        }
        final Thread drain = new Thread(() -> {
            try {
                while (lines.readLine() != null) {
                    // its later lines are not the run's output
                }
            } catch (IOException ignored) {
                // the service went away with the run
            }
        }, "lotusar-site-output");
        drain.setDaemon(true);
        drain.start();
        // A run stopped from outside (Ctrl-C, a test's time-out) must not leave the service behind.
        Runtime.getRuntime().addShutdownHook(new Thread(process::destroy, "lotusar-site-stop"));
        return new SiteProcess(process, first.substring(LISTENING.length()).trim());
    }

    /**
     * The service takes its clock as "yyyy-MM-dd HH:mm:ss"; a script's options may write the same
     * moment in ISO 8601 ("2026-12-23T10:15:00"), as the scenario runner takes it.
     */
    static String serviceTime(String time) {
        return ISO_LOCAL.matcher(time).matches() ? time.replace('T', ' ') : time;
    }

    String address() {
        return address;
    }

    @Override
    public void close() {
        process.destroy();
        try {
            process.waitFor();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
