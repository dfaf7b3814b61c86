// Test double of the maker's Android bridge. Java cannot spell its real package (a keyword), so
// it is compiled here and renamed to com.tavrin.native.utilities when the test loads it.
// The test sets the static fields to describe the device.
package com.tavrin.nativx.utilities;

import android.app.Activity;
import java.nio.charset.StandardCharsets;

public class NativeBridge {
    public static int versionCode = 42;
    public static boolean tablet = false;
    public static boolean tv = false;
    public static int sdk = 33;
    public static String[] languages = {"en", "de", "fr"};
    public static String region = "US";
    public static String lastAsset = null;
    public static String activityName = null;
    public static boolean failCache = false;

    public NativeBridge(Activity activity) {
        activityName = activity.name;
    }

    public int versionCode() { return versionCode; }
    public boolean isTablet() { return tablet; }
    public boolean isTV() { return tv; }
    public int sdkVersion() { return sdk; }
    public int preferredLanguageCount() { return languages.length; }
    public String preferredLanguageAt(int index) { return languages[index]; }
    public String regionCode() { return region; }

    public String cacheDirectory() {
        if (failCache) throw new IllegalStateException("no cache on this device");
        return "/data/cache";
    }

    public String applicationSupportDirectory() { return "/data/files"; }

    public String assetsFileContent(String name) {
        lastAsset = name;
        return name.equals("levels.json") ? "[1,2,3]" : null;
    }

    public byte[] assetsFileBytes(String name) {
        lastAsset = name;
        return name.equals("levels.json") ? "[1,2,3]".getBytes(StandardCharsets.UTF_8) : null;
    }

    public boolean canOpenUrl(String url) { return url.startsWith("https://"); }
}
