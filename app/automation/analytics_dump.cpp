#include "app/automation/analytics_dump.h"

#include "platform/analytics/analytics_journal.h"
#include "platform/notifications/desktop_notifications.h"

namespace Lumivar::Automation {

void AddAnalyticsState(const GameScene& game, bool consume, nlohmann::ordered_json& state) {
  nlohmann::ordered_json analytics = nlohmann::ordered_json::array();
  if (game.analyticsJournal) {
    for (const auto& entry : consume ? game.analyticsJournal->TakeUnread() : game.analyticsJournal->PeekUnread()) {
      analytics.push_back(AnalyticsJournal::ToJson(entry));
    }
  }
  state["analytics"] = std::move(analytics);
  nlohmann::ordered_json notifications = nlohmann::ordered_json::array();
  if (game.notifications) {
    for (const auto& notification : game.notifications->Scheduled()) {
      notifications.push_back(DesktopNotifications::ToJson(notification));
    }
  }
  state["notifications"] = std::move(notifications);
}

}  // namespace Lumivar::Automation
