package com.lotusar.demo;

import java.util.function.Consumer;

/**
 * The demo host app's activity, as the module reaches it: the channel is told this class's name and
 * the name of its static field {@code instance}, reads the field on every event and calls
 * {@link #UnitySendMessage_AOS(String)} with the event's text. Scenario scripts name this class, so
 * the same script runs in the scenario runner and in the Java host.
 *
 * <p>The call comes on the module's frame thread. It hands the text on and returns at once, as an
 * activity posts work to its UI thread: the frame waits for nothing but this call.
 */
public class HostActivity {
    // Android apps load their native code when the activity class initialises; so does this one.
    // A process that linked the natives in says so with an empty lotusar.library, as for LotusAR.
    static {
        String library = System.getProperty("lotusar.library", "lotusar");
        if (!library.isEmpty()) {
            System.loadLibrary(library);
        }
    }

    /** The activity while the app runs; null before it starts and after it ends. */
    public static volatile HostActivity instance;

    private final Consumer<String> receiver;

    public HostActivity(Consumer<String> receiver) {
        this.receiver = receiver;
    }

    public void UnitySendMessage_AOS(String message) {
        receiver.accept(message);
    }
}
