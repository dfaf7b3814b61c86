// DesktopInAppReview: the desktop stand-in for the store's in-app review service. It answers
// like the store does — later, never inside the call — and records every call, so tests and
// the automation mode can see what the game asked for.
//
// Contract:
// - RequestReviewFlow issues a fresh ticket ("review-1", "review-2", …); LaunchReviewFlow accepts
//   each issued ticket once and reports success (the store shows its dialog or, past its own
//   quota, silently nothing — the caller cannot tell which, so neither can it here).
// - Made with a parent node, it draws the store's review sheet there when a launch is accepted:
//   a card along the bottom with the game's icon, five stars, "Not now" and "Submit" (refused
//   until a star is lit), over a veil that takes every tap. The launch is answered (success)
//   once the player leaves the sheet either way; what they chose is recorded with the launch.
//   Made without one, a launch is answered without a sheet.
// - FailNextRequest / FailNextLaunch make the next answer of that kind an error (a store that is
//   missing or refuses); the error is used once.
// - Answers come `answerDelay` seconds after the call on the engine's timer queue (the frame
//   loop's clock, the main thread), in call order. Destroying the service cancels the answers
//   still due: their callbacks never run.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/event.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/scene/timer_queue.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "platform/review/in_app_review.h"

namespace Lumivar {

class DesktopInAppReview final : public IInAppReview {
 public:
  struct Record {
    enum class Kind { Request, Launch };
    Kind kind = Kind::Request;
    std::string ticket;  // issued (request) or presented (launch); empty when the request failed
    ReviewError error = ReviewError::None;
    // A launch the sheet showed: how the player left it, and the stars lit then.
    std::string choice;  // "submit", "not now"; empty without a sheet
    int stars = 0;
  };

  // The sheet's words, in the device's language (the store's own, on a phone).
  struct SheetTexts {
    std::string title = "Rate Lumivar";
    std::string text = "Tell others what you think of the game";
    std::string submit = "Submit";
    std::string notNow = "Not now";
  };
  static constexpr const char* SHEET_NAME = "ReviewSheet";
  static constexpr int STAR_COUNT = 5;

  // The store takes a moment to answer; about as long as a phone's does.
  static constexpr double DEFAULT_ANSWER_DELAY = 0.4;

  explicit DesktopInAppReview(Engine::TimerQueue& timers, double answerDelay = DEFAULT_ANSWER_DELAY);
  // Draws its sheet under `sheetParent` (the canvas), above what is there when it opens.
  explicit DesktopInAppReview(Engine::Node& sheetParent, double answerDelay = DEFAULT_ANSWER_DELAY);
  ~DesktopInAppReview() override;
  DesktopInAppReview(const DesktopInAppReview&) = delete;
  DesktopInAppReview& operator=(const DesktopInAppReview&) = delete;

  void RequestReviewFlow(ReviewRequestCallback onAnswer) override;
  void LaunchReviewFlow(const ReviewTicket& ticket, ReviewLaunchCallback onAnswer) override;

  void FailNextRequest(ReviewError error);
  void FailNextLaunch(ReviewError error);

  // Asked each time the sheet opens, so it follows the language.
  void SetSheetTexts(std::function<SheetTexts()> source) { sheetTexts_ = std::move(source); }

  // The sheet: what its controls do, and what it shows.
  bool IsSheetShowing() const { return sheetLaunch_.has_value(); }
  int SheetStars() const { return sheetStars_; }
  void SheetStar(int stars);
  // Refused (false) until a star is lit.
  bool SheetSubmit();
  void SheetNotNow();
  Engine::Node* Sheet() const { return sheet_.Get(); }

  // What was answered so far, in order.
  const std::vector<Record>& Records() const { return records_; }
  // Launches that ran the flow.
  int ShownCount() const;
  // Calls not yet answered, the sheet on screen aside.
  std::size_t PendingCount() const;

 private:
  struct SheetLaunch {
    ReviewLaunchCallback onAnswer;
    std::string ticket;
  };
  void ForgetAnswered();
  void AnswerRequest(const ReviewRequestCallback& onAnswer);
  void AnswerLaunch(const ReviewLaunchCallback& onAnswer, const std::string& ticket);
  void BuildSheet(Engine::Node& parent);
  void OpenSheet(SheetLaunch launch);
  void CloseSheet(const char* choice);
  void ShowStars();

  Engine::TimerQueue& timers_;
  const double answerDelay_;
  int nextTicket_ = 1;
  std::set<std::string> openTickets_;
  std::optional<ReviewError> failRequest_;
  std::optional<ReviewError> failLaunch_;
  std::vector<Record> records_;
  // Cancelled with the service: nothing answers once it is gone.
  std::vector<Engine::TimerHandle> answers_;

  // The sheet (none without a parent).
  std::function<SheetTexts()> sheetTexts_;
  std::optional<SheetLaunch> sheetLaunch_;
  int sheetStars_ = 0;
  Engine::Handle<Engine::Node> sheet_;
  std::vector<Engine::Handle<Engine::Image>> starImages_;
  Engine::Handle<Engine::Image> submitPlate_;
  Engine::Handle<Engine::Button> submitButton_;
  Engine::Handle<Engine::Text> titleText_, bodyText_, submitText_, notNowText_;
  Common::Subscriptions sheetClicks_;
};

}  // namespace Lumivar
