// StandIns: the desktop stand-ins of the outside SDKs the game talks to, chosen in one place
// (main's services for the game, the defaults for tests). Each behaves like its service as the
// game sees it and records what it was asked, so tests and the automation mode's dump see it.
//
// Several live on a scene (the timer queue answers for them, the ads draw their overlay into
// it, the tuner samples its frames), so they are made for one once it exists. Components keep
// references to them: hold them where they outlive the scene (declared before it), and they
// outlive every component; they never touch the scene once it is gone.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/clock.h"
#include "engine/device/device_info.h"
#include "engine/device/reachability.h"
#include "engine/device/url_opener.h"
#include "engine/scene/scene.h"
#include "platform/ads/desktop_ad_mediation_sdk.h"
#include "platform/analytics/analytics_journal.h"
#include "platform/analytics/desktop_analytics.h"
#include "platform/notifications/desktop_notifications.h"
#include "platform/performance/desktop_performance_tuner.h"
#include "platform/review/desktop_in_app_review.h"

namespace Lumivar {

struct StandInOptions {
  // The device's facts; none: the fixed facts of a test device of this version.
  std::shared_ptr<const Engine::IDeviceInfo> deviceInfo{};
  // Links open in the desktop's browser or mail client; false: only recorded (scripts, tests).
  bool openLinks = false;
  // The device's network as the ad SDK sees it (none: online).
  const Engine::IReachability* reachability = nullptr;
  // The folder of the analytics journal and the scheduled notifications; empty: memory only,
  // and due notifications are only logged (never the desktop's notification service).
  std::filesystem::path dataFolder{};
  // Seconds before the analytics service reports ready.
  double analyticsReadyAfter = 0.5;
  // A notification opened the game.
  bool fromNotification = false;
};

class StandIns {
 public:
  StandIns(Engine::Scene& scene, const Engine::IWallClock& clock, StandInOptions options = {});
  StandIns(const StandIns&) = delete;
  StandIns& operator=(const StandIns&) = delete;

  const std::shared_ptr<const Engine::IDeviceInfo> deviceInfo;
  const std::unique_ptr<Engine::IUrlOpener> urlOpener;
  DesktopInAppReview review;
  DesktopAdMediationSdk ads;
  AnalyticsJournal analyticsJournal;
  DesktopAttributionSdk attribution;
  DesktopAnalyticsSdk analytics;
  DesktopCrashReporting crashReporting;
  DesktopNotifications notifications;
  DesktopPerformanceTuner performanceTuner;
};

}  // namespace Lumivar
