package com.lotusar.host;

import com.lotusar.LotusAR;
import java.util.function.DoubleConsumer;

/**
 * The module's frame thread. Frames run only here; the app's main thread asks for them and waits, so
 * that a script's host calls fall between the same frames on every run. Each frame advances scene
 * time by one fixed step, summed as the module sums it, so both clocks read the same.
 *
 * <p>Before each frame the phone's sensors report (see {@link Phone}): on a phone their callbacks
 * come on threads of their own; played here they land between the same two frames every time. The
 * phone is told the scene time of the frame about to run.
 */
final class FrameLoop implements AutoCloseable {
    private final long module;
    private final double frameSeconds;
    private final DoubleConsumer beforeFrame;
    private final Thread thread;

    private final Object lock = new Object();
    private long requested;
    private long done;
    private boolean closing;
    private Throwable failure;
    private volatile double time;

    FrameLoop(long module, double frameSeconds, DoubleConsumer beforeFrame) {
        this.module = module;
        this.frameSeconds = frameSeconds;
        this.beforeFrame = beforeFrame;
        this.thread = new Thread(this::loop, "lotusar-frames");
        thread.setDaemon(true);
        thread.start();
    }

    /** The scene time of the frame that runs now, or of the last one. */
    double time() {
        return time;
    }

    double frameSeconds() {
        return frameSeconds;
    }

    /** Runs {@code count} frames on the frame thread and returns when they are done. */
    void run(long count) throws InterruptedException {
        if (count <= 0) {
            return;
        }
        synchronized (lock) {
            requested += count;
            lock.notifyAll();
            while (done < requested && failure == null) {
                lock.wait();
            }
            if (failure != null) {
                throw new IllegalStateException("the frame thread stopped: " + failure, failure);
            }
        }
    }

    private void loop() {
        try {
            while (true) {
                synchronized (lock) {
                    while (done >= requested && !closing) {
                        lock.wait();
                    }
                    if (closing) {
                        return;
                    }
                }
                final double next = time + frameSeconds;
                beforeFrame.accept(next);
                time = next;
                LotusAR.nativeFrame(module, frameSeconds);
                synchronized (lock) {
                    ++done;
                    lock.notifyAll();
                }
            }
        } catch (Throwable t) {
            synchronized (lock) {
                failure = t;
                lock.notifyAll();
            }
        }
    }

    @Override
    public void close() {
        synchronized (lock) {
            closing = true;
            lock.notifyAll();
        }
        try {
            thread.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
