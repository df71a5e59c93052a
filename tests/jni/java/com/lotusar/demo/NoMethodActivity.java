package com.lotusar.demo;

/** Holds an activity without UnitySendMessage_AOS(String); near misses must not count. */
public class NoMethodActivity {
    public static NoMethodActivity instance = new NoMethodActivity();

    public void UnitySendMessage_AOS(Object message) {}

    public static void UnitySendMessage_AOS(String message, int unused) {}
}
