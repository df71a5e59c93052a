package com.lotusar.demo;

/** Its static initialiser throws, so reading any of its fields fails. */
public class BrokenInitActivity {
    public static BrokenInitActivity instance = make();

    private static BrokenInitActivity make() {
        throw new UnsupportedOperationException("no activity in this process");
    }
}
