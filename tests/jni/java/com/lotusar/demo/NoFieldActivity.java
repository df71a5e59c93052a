package com.lotusar.demo;

/** Has no static field of the expected name; an instance field of that name must not count. */
public class NoFieldActivity {
    public Object instance = this;
    public static int count = 3;
}
