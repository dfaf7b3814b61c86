/*
 * Drives the observer by hand with pause, focus and update calls and a settable connectivity
 * source, then compares the events it raised. A probe records the three events as text in one
 * list, which shows their order as well as their number. The device flag changes the rules: a
 * device needs a pause before a focus counts and watches connectivity, while a desktop reports
 * each focus gain and does not.
 */
#include "backend/core/application_state_observer.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tavrin::Core {
namespace {

using Engine::NetworkReachability;

// The handlers capture this, so a probe must stay where it was created. Connectivity is logged
// with its enum number, such as net0 for NotReachable. The subscriptions are declared after the
// list and so end before it is destroyed.
struct ObserverProbe {
  explicit ObserverProbe(ApplicationStateObserver& observer) {
    subscriptions += observer.ApplicationPaused.Attach([this] { events.push_back("paused"); });
    subscriptions += observer.ApplicationFocused.Attach([this] { events.push_back("focused"); });
    subscriptions += observer.InternetConnectionChanged.Attach(
        [this](NetworkReachability kind) { events.push_back("net" + std::to_string(static_cast<int>(kind))); });
  }
  std::vector<std::string> events;
  Common::Subscriptions subscriptions;
};

TEST(ApplicationStateObserverTest, OnADevicePauseThenResumeRaisesPausedOnceThenFocusedOnce) {
  Engine::ManualReachability reachability;
  ApplicationStateObserver observer(&reachability, /*isDevice=*/true);
  ObserverProbe probe(observer);
  observer.OnApplicationFocus(true);  // focus without a pause
  observer.OnApplicationFocus(false);
  EXPECT_TRUE(probe.events.empty());
  observer.OnApplicationPause(true);
  observer.OnApplicationPause(false);
  // This focus uses up the earlier pause, so the next one raises nothing.
  observer.OnApplicationFocus(true);
  observer.OnApplicationFocus(true);
  EXPECT_EQ(probe.events, (std::vector<std::string>{"paused", "focused"}));
}

TEST(ApplicationStateObserverTest, OnDesktopEveryFocusGainRaisesFocusedAndConnectivityIsNotWatched) {
  Engine::ManualReachability reachability;
  ApplicationStateObserver observer(&reachability, /*isDevice=*/false);
  ObserverProbe probe(observer);
  observer.OnApplicationFocus(true);
  observer.OnApplicationFocus(false);
  observer.OnApplicationFocus(true);
  reachability.Set(NetworkReachability::NotReachable);
  observer.OnUpdate();
  EXPECT_EQ(probe.events, (std::vector<std::string>{"focused", "focused"}));
}

TEST(ApplicationStateObserverTest, SwitchingFromWifiToMobileDataRaisesOnceWithTheCarrierKind) {
  Engine::ManualReachability reachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  ApplicationStateObserver observer(&reachability, /*isDevice=*/true);
  ObserverProbe probe(observer);
  observer.OnUpdate();
  reachability.Set(NetworkReachability::ReachableViaCarrierDataNetwork);
  observer.OnUpdate();
  // A second update without a change must stay silent, because the observer compares with the last
  // kind it saw.
  observer.OnUpdate();
  reachability.Set(NetworkReachability::NotReachable);
  observer.OnUpdate();
  EXPECT_EQ(probe.events, (std::vector<std::string>{"net1", "net0"}));
  EXPECT_EQ(observer.LastReachability(), NetworkReachability::NotReachable);
}

TEST(ApplicationStateObserverTest, StartsFromTheConnectivityAtCreation) {
  Engine::ManualReachability reachability(NetworkReachability::NotReachable);
  ApplicationStateObserver observer(&reachability, /*isDevice=*/true);
  ObserverProbe probe(observer);
  // Being offline from the start is no change, so the first update raises nothing.
  observer.OnUpdate();
  EXPECT_TRUE(probe.events.empty());
}

}  // namespace
}  // namespace Tavrin::Core
