package com.lotusar.host;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertThrows;
import static org.junit.Assert.assertTrue;

import com.lotusar.LotusAR;
import com.lotusar.demo.HostActivity;
import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.function.Consumer;
import org.junit.After;
import org.junit.Before;
import org.junit.Test;

/**
 * The module's frames and the host's calls when the Java side misbehaves: an activity whose
 * UnitySendMessage_AOS throws or blocks, an activity field emptied while the module runs, and the
 * native library loaded a second time. The module's log lines for these go to the platform log
 * (standard error), where the script that runs this test looks for them.
 */
public class JavaSideFaultsTest {
    private static final String LOADED = "OnSceneLoaded\\?/ ";

    private final List<String> received = Collections.synchronizedList(new ArrayList<>());
    private volatile Consumer<String> behaviour = received::add;
    private Path dataDir;
    private long module;
    private FrameLoop frames;

    @Before
    public void start() throws Exception {
        dataDir = Files.createTempDirectory("lotusar-javahost-test-");
        module = LotusAR.nativeCreate(System.getProperty("lotusar.assets"), dataDir.toString(), 1080, 1920, 7);
        assertTrue("module created", module != 0);
        frames = new FrameLoop(module, 1.0 / 30, now -> {});
        HostActivity.instance = new HostActivity(message -> behaviour.accept(message));
        channel("SetAndroidClassName", HostActivity.class.getName());
        channel("SetAndroidActivityName", "instance");
        frames.run(1);
    }

    @After
    public void stop() throws Exception {
        frames.close();
        LotusAR.nativeDestroy(module);
        HostActivity.instance = null;
        Files.deleteIfExists(dataDir.resolve("Screenshot.png"));
        Files.deleteIfExists(dataDir);
    }

    private void channel(String operation, String text) {
        LotusAR.nativeSendMessage(module, "UnityInterfaceManager", operation, text);
    }

    private void command(String name) {
        channel("UnityRecieveMessage", name + Inbox.SEPARATOR);
    }

    @Test(timeout = 60_000)
    public void aThrowingActivityLosesThatEventOnlyAndTheFramesGoOn() throws Exception {
        behaviour = message -> {
            throw new IllegalStateException("the activity is going away");
        };
        command("OpenMainScene");
        // A Java exception left pending would come out of nativeFrame here and stop the frame thread.
        frames.run(1);
        behaviour = received::add;
        command("OpenPhotoScene");
        frames.run(2);
        assertEquals(List.of(LOADED), received);
        assertTrue("the module still takes calls", LotusAR.nativeIsValid(module));
    }

    @Test(timeout = 60_000)
    public void hostCallsAreNotHeldUpByAnActivityThatBlocks() throws Exception {
        final CountDownLatch entered = new CountDownLatch(1);
        final CountDownLatch release = new CountDownLatch(1);
        behaviour = message -> {
            received.add(message);
            if (entered.getCount() > 0) {
                entered.countDown();
                try {
                    release.await();
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
            }
        };
        command("OpenMainScene");
        final Thread tick = new Thread(() -> {
            try {
                frames.run(1);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        });
        tick.start();
        entered.await();
        // The frame thread is inside UnitySendMessage_AOS: calls from this thread must still return.
        command("OpenPhotoScene");
        channel("SetLogEnabled", "true");
        assertTrue("the frame waits for the activity", tick.isAlive());
        release.countDown();
        tick.join();
        frames.run(1);
        assertEquals(List.of(LOADED, LOADED), received);
    }

    @Test(timeout = 60_000)
    public void anEmptiedActivityFieldDropsEventsUntilItIsSetAgain() throws Exception {
        command("OpenMainScene");
        frames.run(1);
        final HostActivity activity = HostActivity.instance;
        HostActivity.instance = null;
        command("OpenPhotoScene");
        frames.run(2);
        assertEquals("the event sent while the field was empty is lost", List.of(LOADED), received);
        HostActivity.instance = activity;
        command("OpenMainScene");
        frames.run(1);
        assertEquals(List.of(LOADED, LOADED), received);
    }

    @Test(timeout = 60_000)
    public void loadingTheLibraryAgainChangesNothingAndASecondLoaderIsRefused() throws Exception {
        System.loadLibrary("lotusar");
        final File classes = new File(System.getProperty("lotusar.classes"));
        try (URLClassLoader other = new URLClassLoader(new URL[] {classes.toURI().toURL()},
                ClassLoader.getPlatformClassLoader())) {
            // The JVM gives a native library to one class loader only; LotusAR of a second app
            // loader cannot bind its natives and fails to initialise, with the reason.
            final UnsatisfiedLinkError e = assertThrows(UnsatisfiedLinkError.class,
                    () -> Class.forName("com.lotusar.LotusAR", true, other));
            assertTrue(e.getMessage(), e.getMessage().contains("already loaded in another classloader"));
        }
        command("OpenMainScene");
        frames.run(1);
        assertEquals(List.of(LOADED), received);
    }
}
