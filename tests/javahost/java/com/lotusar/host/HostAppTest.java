package com.lotusar.host;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.Test;

/** The Java host app as a command: what it prints and how it ends, for good and bad scripts. */
public class HostAppTest {
    private String out;
    private String err;

    private int play(String script) throws Exception {
        final Path file = Files.createTempFile("lotusar-javahost-", ".scn");
        try {
            Files.writeString(file, script, StandardCharsets.UTF_8);
            final ByteArrayOutputStream o = new ByteArrayOutputStream();
            final ByteArrayOutputStream e = new ByteArrayOutputStream();
            final int rc = HostApp.run(new String[] {"--assets", System.getProperty("lotusar.assets"), file.toString()},
                    new PrintStream(o, true, StandardCharsets.UTF_8), new PrintStream(e, true, StandardCharsets.UTF_8));
            out = o.toString(StandardCharsets.UTF_8);
            err = e.toString(StandardCharsets.UTF_8).replace(file.toString(), "SCRIPT");
            return rc;
        } finally {
            Files.delete(file);
        }
    }

    private static final String NAMED = "host SetAndroidClassName com.lotusar.demo.HostActivity\n"
            + "host SetAndroidActivityName instance\n";

    @Test
    public void printsEachEventWithItsSceneTimeAndEachPrintedLine() throws Exception {
        assertEquals(0, play(NAMED + "print \"the host is named\"\nsend OpenMainScene\nexpect OnSceneLoaded \" \" within 0\n"));
        assertEquals("the host is named\n0.100 OnSceneLoaded\\?/ \n", out);
    }

    @Test
    public void anEventBeforeTheActivityIsNamedIsLost() throws Exception {
        assertEquals(1, play("send OpenMainScene\nexpect OnSceneLoaded within 1\n"));
        assertEquals("", out);
        assertTrue(err, err.startsWith("SCRIPT:2: expect failed: no \"OnSceneLoaded\" within 1.0 s"));
    }

    @Test
    public void aMalformedScriptRunsNoLineAndNamesEveryBadOne() throws Exception {
        final String[][] cases = {
            {"dump-labels\n", "SCRIPT:1: unknown directive \"dump-labels\""},
            {"print ok\nwait -1\n", "SCRIPT:2: wait: \"-1\" is not a number of seconds from 0 to 86400"},
            {"host SetAndroidClassname x\n", "SCRIPT:1: host: UnityInterfaceManager has no operation \"SetAndroidClassname\""},
            {"expect A within\n", "SCRIPT:1: expect: \"within\" must end the line"},
            {"location failed 1.5\n", "SCRIPT:1: location: the Java host reports the service's state as it is"},
            {"location on\n", "SCRIPT:1: location: unknown location state \"on\""},
            {"at 91 0\n", "SCRIPT:1: at: \"91\" is not a latitude from -90 to 90"},
            {"print \"open\n", "SCRIPT:1: unterminated quote (opened at column 7)"},
        };
        for (String[] c : cases) {
            assertEquals(c[0], 2, play(c[0]));
            assertEquals(c[0], "", out);
            assertTrue(c[0] + " said: " + err, err.startsWith(c[1]));
        }
    }
}
