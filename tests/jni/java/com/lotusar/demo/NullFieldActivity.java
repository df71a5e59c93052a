package com.lotusar.demo;

/** The field exists but the activity has not been set yet. */
public class NullFieldActivity extends HostActivity {
    public static NullFieldActivity instance = null;
}
