// The analytics senders wired as the game wires them, over the desktop stand-ins, with a
// levels controller per game type whose numbers the test sets and frames the test runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/device/device_info.h"
#include "engine/scene/scene.h"
#include "flow/game_controller.h"
#include "monetisation/analytics/analytics_names.h"
#include "monetisation/analytics/analytics_sdk_manager.h"
#include "monetisation/analytics/attribution_manager.h"
#include "platform/analytics/analytics_journal.h"
#include "platform/analytics/desktop_analytics.h"
#include "tests/engine/scene/scene_test_support.h"
#include "tests/support/levels_controller_stub.h"

namespace AnalyticsTest {

// A levels controller whose answers the test sets directly: globalLevelId, which comes from the
// stub, and currentLevelId here.
class NumberedLevelsController : public TestSupport::LevelsControllerStub {
 public:
  int currentLevelId = 0;
  int CurrentLevelId() const override { return currentLevelId; }
  // Completes the level in play as a levels controller does after a win.
  void Complete() { completed.Raise(globalLevelId, current); }
};

// One line per event: "service name {params}".
inline std::vector<std::string> Lines(const std::vector<Lumivar::AnalyticsJournal::Entry>& entries) {
  std::vector<std::string> lines;
  for (const auto& entry : entries) {
    // dump writes compact JSON, so a line's text depends on the key order and on whether a value
    // is a number or a string.
    lines.push_back(entry.service + " " + entry.name + " " + Lumivar::AnalyticsJournal::ToJson(entry)["params"].dump());
  }
  return lines;
}

struct Senders {
  // Members are built in the order they are declared below, so the scene and the journal have to
  // stay above the SDKs that take them.
  explicit Senders(Lumivar::DesktopAnalyticsOptions options = {}, std::filesystem::path folder = {})
      : journal(folder),
        attributionSdk(journal, Lumivar::ATTRIBUTION_TOKEN_NAMES),
        analyticsSdk(journal, Engine::TimerQueue::Of(scene), options) {
    Lumivar::AnalyticsSdkManager::ResetShared();
    Engine::Node& node = scene.CreateNode("Analytics");
    gameController = &node.AddComponent<Lumivar::GameController>();
    gameController->Initialize(Lumivar::GameType::Standart,
                               {{Lumivar::GameType::Standart, &standart}, {Lumivar::GameType::KittyQuest, &kitty}});
    attribution = &node.AddComponent<Lumivar::AttributionManager>(attributionSdk);
    analytics = &node.AddComponent<Lumivar::AnalyticsSdkManager>(analyticsSdk, crash, device);
  }
  // The body runs before the members are destroyed, so the static state is cleared while the
  // manager still exists.
  ~Senders() { Lumivar::AnalyticsSdkManager::ResetShared(); }

  void Start() {
    analytics->Initialize();
    attribution->Initialize(gameController, &kitty);
  }
  void StartAndWaitReady() {
    Start();
    // Forty frames are about 0.67 s, past the default half second of the check. Senders given a
    // longer delay need more frames.
    frames.Run(40);
  }
  // Hands out only the lines written since the last call, so a second call in a row returns an
  // empty list.
  std::vector<std::string> Sent() { return Lines(journal.TakeUnread()); }

  Engine::Scene scene;
  SceneTest::Frames frames{scene};
  Lumivar::AnalyticsJournal journal;
  Lumivar::DesktopAttributionSdk attributionSdk;
  Lumivar::DesktopAnalyticsSdk analyticsSdk;
  Lumivar::DesktopCrashReporting crash;
  Engine::FixedDeviceInfo device;
  NumberedLevelsController standart, kitty;
  // These three point to components that the scene's node owns, so they are valid only as long as
  // the scene and are not deleted here.
  Lumivar::GameController* gameController = nullptr;
  Lumivar::AttributionManager* attribution = nullptr;
  Lumivar::AnalyticsSdkManager* analytics = nullptr;
};

}  // namespace AnalyticsTest
