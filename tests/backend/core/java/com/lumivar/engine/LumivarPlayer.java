// Stand-in for the engine's Android player: it publishes the current activity.
package com.lumivar.engine;

import android.app.Activity;

public class LumivarPlayer {
    public static Activity currentActivity = new Activity("player");
}
