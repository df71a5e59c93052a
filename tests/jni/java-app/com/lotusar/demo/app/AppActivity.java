package com.lotusar.demo.app;

import com.lotusar.demo.HostActivity;

/** Lives only in the app's loader, not on the class path; records into HostActivity.received. */
public class AppActivity extends HostActivity {
    public static AppActivity instance = new AppActivity();
}
