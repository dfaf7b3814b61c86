/*
 * Plays the game by injecting pointer events into the frame loop, so its moves take the same route
 * as a player's taps. BeforeFrame answers whatever is on top, in a fixed order: ad, review sheet,
 * consent form, then the current screen. On the game screen PlayLevel follows the plan made by
 * Plan and spreads each move over two calls, source flask first, target flask later. The boards'
 * win events count the levels and drop the finished plan, while each injected tap restarts the
 * stall clock.
 */
#include "app/automation/autoplay.h"

#include "monetisation/consent/ui_gdpr_view.h"
#include "platform/ads/desktop_ad_mediation_sdk.h"

#include <sys/resource.h>

#include "achievements/screens/ui_profile_view.h"
#include "app/automation/script_runner.h"
#include "app/stand_ins.h"
#include "engine/render/canvas_scaler.h"
#include "engine/scene/scene.h"
#include "flow/setup/setup.h"
#include "flow/standart_levels_controller.h"
#include "flow/ui_controller.h"
#include "monetisation/ui_rate_view.h"
#include "presentation/board/ui_flask_game_type_view_base.h"
#include "presentation/ui_finish_view.h"
#include "presentation/ui_game_view.h"

namespace Lumivar::Automation {
namespace {

// A run that stands still this long (simulated seconds) is stuck, not slow.
constexpr double STALL_LIMIT_SECONDS = 60;

// Gives null without a game view; Tap accepts null and reports that nothing was tapped.
const Engine::Node* Control(const GameScene& game, const std::string& name) {
  return game.gameView ? FindControl(game.gameView->GetScene(), name) : nullptr;
}

}  // namespace

// Copies colours, sizes and capacities by value, so the solver's search cannot touch the level on
// the board.
Levels::LevelDescription DescribeLevel(const Level& level) {
  Levels::LevelDescription description;
  for (const auto& flask : level.Flasks()) {
    Levels::FlaskDescription copy;
    copy.maxSegmentsCount = flask->MaxSegmentsCount();
    for (const auto& segment : flask->Segments()) {
      copy.segments.push_back(Levels::SegmentDescription{segment->colorId, segment->size});
    }
    description.push_back(std::move(copy));
  }
  return description;
}

Engine::Vec2 WindowPointOf(const Engine::IPlatform& platform, const Engine::Node& node) {
  return Engine::CanvasScaler::Fit(platform.Width(), platform.Height()).ToScreen(node.Rect().WorldRect().Center());
}

void InjectTapAt(Engine::FrameLoop& loop, const Engine::IPlatform& platform, const Engine::Node& node) {
  const Engine::Vec2 point = WindowPointOf(platform, node);
  Engine::PlatformEvent down;
  down.type = Engine::PlatformEvent::Type::PointerDown;
  down.x = point.x;
  down.y = point.y;
  // The release is a copy of the press, so both share one point and no movement lies between them.
  Engine::PlatformEvent up = down;
  up.type = Engine::PlatformEvent::Type::PointerUp;
  loop.Inject(down);
  loop.Inject(up);
}

long PeakMemoryKb() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return usage.ru_maxrss;  // KiB on Linux
}

Autoplayer::Autoplayer(Engine::FrameLoop& loop, Engine::IPlatform& platform, const GameScene& game, Options options)
    : loop_(loop), platform_(platform), game_(game), options_(options) {
  if (game_.gameView) {
    for (auto* board : game_.gameView->gameTypeViews) {
      // Dropping the plan makes PlayLevel solve the next level from scratch, and the zeroed
      // counter gives that level a restart of its own.
      boardWins_ += board->OnLevelFinished.Attach([this] {
        ++levelsWon_;
        plan_.clear();
        plannedLevel_ = nullptr;
        restartsForLevel_ = 0;
      });
    }
  }
}

AutoplayReport Autoplayer::Report() const {
  AutoplayReport report;
  report.levelsWon = levelsWon_;
  report.moves = moves_;
  report.frames = frames_;
  report.simulatedSeconds = loop_.Time().unscaledTime;
  report.standartLevel = game_.standartLevelsController ? game_.standartLevelsController->GlobalLevelId() : 0;
  report.peakMemoryKb = PeakMemoryKb();
  return report;
}

void Autoplayer::Fail(std::string text) {
  failed_ = true;
  failure_ = std::move(text);
}

// A tap at 12.0 s with an interval of 0.5 holds the next one until 12.5 s. A control that is
// missing or inactive leaves both times alone, so waiting for it in vain ends at the stall limit.
bool Autoplayer::Tap(const Engine::Node* node) {
  if (!node || !node->ActiveInHierarchy()) return false;
  InjectTapAt(loop_, platform_, *node);
  lastActionAt_ = loop_.Time().unscaledTime;
  nextActionAt_ = lastActionAt_ + options_.tapInterval;
  return true;
}

void Autoplayer::BeforeFrame() {
  ++frames_;
  if (Done()) return;
  const double now = loop_.Time().unscaledTime;
  // Tested before the early returns below, so a screen that is waited on forever still ends the
  // run: with the last tap at 100 s it fails once the clock is past 160 s.
  if (now - lastActionAt_ > STALL_LIMIT_SECONDS) {
    const UIState* current = game_.uiController ? game_.uiController->CurrentState() : nullptr;
    Fail("nothing to do for " + std::to_string(static_cast<int>(STALL_LIMIT_SECONDS)) + " s on the screen " +
         (current ? ToString(current->State()) : std::string("none")));
    return;
  }
  if (now < nextActionAt_ || !game_.uiController || !game_.setup || !game_.setup->IsInitialized()) return;
  // Ads and consent, answered as a player does: the ad closed once it can be, consent agreed.
  if (const auto* ads = game_.standIns ? &game_.standIns->ads : nullptr; ads && ads->Showing()) {
    // The return below holds even while the ad cannot be closed yet, so nothing under it gets
    // tapped.
    if (ads->CanClose()) Tap(Control(game_, "ad.close"));
    return;
  }
  if (const auto* review = game_.standIns ? &game_.standIns->review : nullptr; review && review->IsSheetShowing()) {
    Tap(Control(game_, "review.notnow"));
    return;
  }
  if (game_.gdprView && game_.gdprView->IsShown()) {
    // Only the form named "mini" is answered; any other form is waited on, with the stall limit as
    // the bound.
    if (game_.gdprView->ShownForm() == "mini" && !game_.gdprView->IsFading()) Tap(Control(game_, "consent.agree"));
    return;
  }
  const UIState* current = game_.uiController->CurrentState();
  if (!current || current->IsFading()) return;
  switch (current->State()) {
    case UIViews::Rate:
      if (!game_.rateView->IsReviewRunning()) Tap(Control(game_, "rate.close"));
      break;
    case UIViews::Achievement:
      Tap(Control(game_, "achievement.skip"));
      break;
    case UIViews::Finish: {
      const auto* anim = game_.finishView ? game_.finishView->defaultAnim.Get() : nullptr;
      if (anim && anim->IsShown() && !anim->IsFading()) Tap(Control(game_, "next"));
      break;
    }
    case UIViews::Game:
      // The profile is a pop-up over the game screen, not a state of its own, so it has to be
      // looked for here before a flask is tapped.
      if (game_.profileView && game_.profileView->IsShown()) {
        if (!game_.profileView->IsFading()) Tap(Control(game_, "profile.close"));
        break;
      }
      PlayLevel();
      break;
    default:
      break;
  }
}

void Autoplayer::PlayLevel() {
  UIFlaskGameTypeViewBase* board = game_.gameView->CurrentGameTypeView();
  const LevelPtr level = board ? board->CurrentLevel() : nullptr;
  if (!level || board->IsLevelFinished() || board->HasPourInFlight()) return;
  // Reached only with an unfinished level on the board and no pour under way, so the last win
  // alone does not end the run.
  if (levelsWon_ >= options_.levels) {
    done_ = true;
    return;
  }
  if (level->IsLevelFinished()) return;  // the board reports it in a moment
  const auto views = board->FlaskViews();
  // Second half of a move. The expected history grows as soon as the tap is injected; if the level
  // refuses the move, say it stays at 4 while 5 is expected, the mismatch brings a new plan.
  if (pendingTo_ >= 0) {
    const int to = pendingTo_;
    pendingTo_ = -1;
    if (static_cast<std::size_t>(to) < views.size() && Tap(views[static_cast<std::size_t>(to)]->GetNode())) {
      ++moves_;
      ++expectedHistory_;
    }
    return;
  }
  // The plan holds only for the same level object, with the history at the expected length and
  // moves left to play. Otherwise Plan runs, and its first move can be tapped in this same call.
  const bool onPlan = plannedLevel_ == level.get() &&
                      static_cast<std::size_t>(level->HistoryCount()) == expectedHistory_ && nextMove_ < plan_.size();
  if (!onPlan && !Plan()) return;
  const Levels::Move move = plan_[nextMove_++];
  if (move.IsAddExtraFlask() || static_cast<std::size_t>(move.from) >= views.size()) {
    plan_.clear();  // the extra flask comes with a rewarded video: not on autoplay
    return;
  }
  if (Tap(views[static_cast<std::size_t>(move.from)]->GetNode())) pendingTo_ = move.to;
}

// Solves from where the level stands now, not from its start, so a history of 3 becomes the base
// count and the first planned move should bring it to 4. Returns false when there is no move to
// make in this call.
bool Autoplayer::Plan() {
  UIFlaskGameTypeViewBase* board = game_.gameView->CurrentGameTypeView();
  const LevelPtr level = board->CurrentLevel();
  const auto result = Levels::Solve(DescribeLevel(*level));
  if (result.status == Levels::SolveStatus::Solved && !result.usesExtraFlask) {
    plan_ = result.moves;
    nextMove_ = 0;
    plannedLevel_ = level.get();
    expectedHistory_ = static_cast<std::size_t>(level->HistoryCount());
    return true;
  }
  plan_.clear();
  plannedLevel_ = level.get();
  // A restart helps only if moves were made, since with no history it would lead back to the same
  // position. It is tried once per level; the emptied plan makes a later call solve again from the
  // restarted board.
  if (restartsForLevel_ == 0 && level->HistoryCount() > 0) {
    ++restartsForLevel_;
    Tap(Control(game_, "restart"));
    return false;
  }
  Fail("the solver cannot win level " + std::to_string(game_.standartLevelsController->GlobalLevelId()) + " (" +
       Levels::ToString(result.status) + ")");
  return false;
}

}  // namespace Lumivar::Automation
