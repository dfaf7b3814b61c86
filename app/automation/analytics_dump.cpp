#include "app/automation/analytics_dump.h"

#include "app/stand_ins.h"

namespace Lumivar::Automation {

void AddAnalyticsState(const GameScene& game, bool consume, nlohmann::ordered_json& state) {
  nlohmann::ordered_json analytics = nlohmann::ordered_json::array();
  if (StandIns* standIns = game.standIns) {
    AnalyticsJournal& journal = standIns->analyticsJournal;
    // Only consume takes entries out of the unread set; a dump that must not affect later ones
    // passes false.
    for (const auto& entry : consume ? journal.TakeUnread() : journal.PeekUnread()) {
      analytics.push_back(AnalyticsJournal::ToJson(entry));
    }
  }
  state["analytics"] = std::move(analytics);
  nlohmann::ordered_json notifications = nlohmann::ordered_json::array();
  if (const StandIns* standIns = game.standIns) {
    for (const auto& notification : standIns->notifications.Scheduled()) {
      notifications.push_back(DesktopNotifications::ToJson(notification));
    }
  }
  state["notifications"] = std::move(notifications);
}

}  // namespace Lumivar::Automation
