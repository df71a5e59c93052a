package com.lotusar.host;

import java.io.PrintStream;
import java.math.BigDecimal;
import java.math.RoundingMode;
import java.util.ArrayList;
import java.util.List;

/**
 * What the activity has received, in arrival order, each with the scene time of the frame that sent
 * it. Every message is printed as it arrives, as the scenario runner prints it: the scene time with
 * three decimals, a blank, the text.
 */
final class Inbox {
    static final String SEPARATOR = "\\?/";

    record Message(double time, String text) {
        String event() {
            final int at = text.indexOf(SEPARATOR);
            return at < 0 ? text : text.substring(0, at);
        }

        String payload() {
            final int at = text.indexOf(SEPARATOR);
            return at < 0 ? "" : text.substring(at + SEPARATOR.length());
        }

        String line() {
            return fixed3(time) + " " + text;
        }
    }

    private final List<Message> messages = new ArrayList<>();
    private final PrintStream out;

    Inbox(PrintStream out) {
        this.out = out;
    }

    /** Called on the frame thread, from the activity. */
    synchronized void add(double time, String text) {
        final Message message = new Message(time, text);
        messages.add(message);
        out.println(message.line());
        out.flush();
    }

    synchronized int size() {
        return messages.size();
    }

    synchronized Message get(int index) {
        return messages.get(index);
    }

    /** Halves away from zero on the double's exact value, as the module's number texts round. */
    static String fixed3(double value) {
        return new BigDecimal(value).setScale(3, RoundingMode.HALF_UP).toPlainString();
    }
}
