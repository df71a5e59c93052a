package com.lotusar.demo;

/** The activity held in a field declared as Object. */
public class ObjectFieldActivity extends HostActivity {
    public static Object instance = new ObjectFieldActivity();
}
