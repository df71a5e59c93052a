package com.lotusar.demo;

import java.io.File;
import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;

/** Makes a loader like an app's: it sees classes that the system class loader does not. */
public final class Loaders {
    private Loaders() {}

    public static ClassLoader appLoader(String classesDir) throws MalformedURLException {
        return new URLClassLoader(new URL[] {new File(classesDir).toURI().toURL()}, Loaders.class.getClassLoader());
    }
}
