// Stand-in for the platform's activity class: the bridge only carries it.
package android.app;

public class Activity {
    public final String name;

    public Activity(String name) {
        this.name = name;
    }
}
