package com.lotusar.demo;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** Stands in for the host app's activity: records what the module sends it. */
public class HostActivity {
    public static HostActivity instance = new HostActivity();

    public static final List<String> received = Collections.synchronizedList(new ArrayList<>());
    /** Off for runs of many calls, which would otherwise fill the heap; calls are still counted. */
    public static volatile boolean record = true;
    public static volatile long calls;
    /** When set, the next calls throw an IllegalStateException with this text. */
    public static volatile String failWith;
    /** The class of the activity that took the last call, to tell which field was read. */
    public static volatile String lastReceiver;

    public void UnitySendMessage_AOS(String message) {
        calls++;
        lastReceiver = getClass().getName();
        if (failWith != null) {
            throw new IllegalStateException(failWith);
        }
        if (record) {
            received.add(message);
        }
    }

    public static void reset() {
        received.clear();
        record = true;
        calls = 0;
        failWith = null;
        lastReceiver = null;
    }

    public static int receivedCount() {
        return received.size();
    }

    public static String receivedAt(int index) {
        return received.get(index);
    }
}
