#include "app/stand_ins.h"

#include <functional>
#include <utility>

#include "backend/core/async.h"
#include "engine/scene/timer_queue.h"
#include "localization/localization_manager.h"
#include "localization/text_keys.h"
#include "lumivar/build_settings.h"
#include "monetisation/analytics/analytics_names.h"
#include "monetisation/notifications/notification_manager.h"
#include "platform/notifications/notification_display.h"

namespace Lumivar {
namespace {

std::shared_ptr<const Engine::IDeviceInfo> DeviceOrTestDevice(std::shared_ptr<const Engine::IDeviceInfo> given) {
  if (given) return given;
  auto device = std::make_shared<Engine::FixedDeviceInfo>();
  device->version = BuildSettings::VERSION;
  return device;
}

std::unique_ptr<Engine::IUrlOpener> UrlOpener(bool openLinks) {
  if (openLinks) return std::make_unique<Engine::DesktopUrlOpener>();
  return std::make_unique<Engine::RecordingUrlOpener>();
}

DesktopAnalyticsOptions AnalyticsOptions(const StandInOptions& options) {
  DesktopAnalyticsOptions analytics;
  analytics.readyAfterSeconds = options.analyticsReadyAfter;
  return analytics;
}

DesktopNotificationsOptions NotificationsOptions(const StandInOptions& options) {
  DesktopNotificationsOptions notifications;
  if (options.fromNotification) {
    notifications.launchNotification = LocalNotification{.title = "Lumivar", .group = NotificationManager::channelId1};
  }
  return notifications;
}

// The desktop notification service's sends wait on D-Bus: one after the other on the worker
// pool's blocking threads, never on the main thread.
BlockingRunner NotificationSends() {
  // The closure owns the strand, so every send given to this runner joins the same queue. A strand
  // made inside the inner call would lose the one-after-another order.
  return [queue = Tavrin::Core::Async::MakeBlockingStrand()](std::function<void()> send) {
    asio::post(queue, std::move(send));
  };
}

// Scripts and tests never reach the desktop's notification service; the log shows what is due.
std::unique_ptr<NotificationDisplay> NotificationDisplayFor(const std::filesystem::path& dataFolder) {
  return dataFolder.empty() ? std::make_unique<LogNotificationDisplay>()
                            : CreateDesktopNotificationDisplay(NotificationSends());
}

// The store speaks the device's language, which is the game's; a word the game lacks keeps the
// sheet's English one.
DesktopInAppReview::SheetTexts ReviewSheetTexts() {
  DesktopInAppReview::SheetTexts texts;
  // Writes only when there is something to write: before localization is initialized, or when the
  // translation is empty, the default already in the field stays.
  auto take = [](std::string& into, const char* key) {
    if (!LocalizationManager::IsInited()) return;
    if (std::string text = LocalizationManager::GetTranslate(key); !text.empty()) into = std::move(text);
  };
  take(texts.title, TextKeys::REVIEW_SHEET_TITLE);
  take(texts.text, TextKeys::REVIEW_SHEET_TEXT);
  take(texts.submit, TextKeys::REVIEW_SHEET_SUBMIT);
  take(texts.notNow, TextKeys::REVIEW_SHEET_NOT_NOW);
  return texts;
}

}  // namespace

// Members initialize in the header's declaration order, not in the order written here. The journal
// must stay declared before attribution and analytics, which receive it. Moving deviceInfo out
// first is harmless because the later initializers read other fields of options.
StandIns::StandIns(Engine::Scene& scene, const Engine::IWallClock& clock, StandInOptions options)
    : deviceInfo(DeviceOrTestDevice(std::move(options.deviceInfo))),
      urlOpener(UrlOpener(options.openLinks)),
      review(scene.Root()),
      ads(scene.Root(), options.reachability),
      analyticsJournal(options.dataFolder),
      attribution(analyticsJournal, ATTRIBUTION_TOKEN_NAMES),
      analytics(analyticsJournal, Engine::TimerQueue::Of(scene), AnalyticsOptions(options)),
      notifications(options.dataFolder, clock, Engine::TimerQueue::Of(scene),
                    NotificationDisplayFor(options.dataFolder), NotificationsOptions(options)),
      performanceTuner(scene) {
  review.SetSheetTexts(ReviewSheetTexts);
}

}  // namespace Lumivar
