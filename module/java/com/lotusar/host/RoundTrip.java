package com.lotusar.host;

import com.lotusar.LotusAR;
import com.lotusar.demo.HostActivity;

/**
 * One host message there and back through the Java host, for measuring: the app's main thread
 * queues a call of the AR tour card's button, the frame thread runs the frame that delivers it, and
 * the button's event comes back to the activity on the frame thread. The screen is small so that the
 * frame's drawing does not hide the messaging.
 */
public final class RoundTrip implements AutoCloseable {
    private static final String EVENT = "OnClickARTour" + Inbox.SEPARATOR + " ";

    private final long module;
    private final FrameLoop frames;
    private final Object lock = new Object();
    private long events;

    public RoundTrip(String assetsDir, String dataDir) throws InterruptedException {
        module = LotusAR.nativeCreate(assetsDir, dataDir, 64, 114, 7);
        if (module == 0) {
            throw new IllegalStateException("the module could not be created");
        }
        frames = new FrameLoop(module, 1.0 / 30, now -> {});
        HostActivity.instance = new HostActivity(message -> {
            if (message.equals(EVENT)) {
                synchronized (lock) {
                    ++events;
                }
            }
        });
        final String channel = Directives.CHANNEL;
        LotusAR.nativeSendMessage(module, channel, "SetAndroidClassName", HostActivity.class.getName());
        LotusAR.nativeSendMessage(module, channel, "SetAndroidActivityName", "instance");
        LotusAR.nativeSendMessage(module, channel, "UnityRecieveMessage", "OpenARTourScene" + Inbox.SEPARATOR);
        frames.run(30);
        once();
    }

    /** One round trip; throws if the event did not come back with the frame that delivered the call. */
    public void once() throws InterruptedException {
        final long before;
        synchronized (lock) {
            before = events;
        }
        LotusAR.nativeSendMessage(module, "ARTour", "OnCallbackBtnClick", "");
        frames.run(1);
        synchronized (lock) {
            if (events != before + 1) {
                throw new IllegalStateException("the button's event did not come back");
            }
        }
    }

    @Override
    public void close() {
        frames.close();
        LotusAR.nativeDestroy(module);
        HostActivity.instance = null;
    }
}
