#include "app/automation/review_dump.h"

#include "app/stand_ins.h"
#include "platform/review/desktop_in_app_review.h"

namespace Lumivar::Automation {

using nlohmann::ordered_json;

ordered_json ReviewState(const GameScene& game) {
  ordered_json state;
  const DesktopInAppReview* review = game.standIns ? &game.standIns->review : nullptr;
  state["sheet"] = review && review->IsSheetShowing();
  state["stars"] = review ? review->SheetStars() : 0;
  ordered_json records = ordered_json::array();
  if (review) {
    for (const auto& record : review->Records()) {
      ordered_json item;
      item["call"] = record.kind == DesktopInAppReview::Record::Kind::Request ? "request" : "launch";
      item["ticket"] = record.ticket;
      item["error"] = ToString(record.error);
      // A record without a choice gets neither `choice` nor `stars`.
      if (!record.choice.empty()) {
        item["choice"] = record.choice;
        item["stars"] = record.stars;
      }
      records.push_back(std::move(item));
    }
  }
  state["records"] = std::move(records);
  return state;
}

}  // namespace Lumivar::Automation
