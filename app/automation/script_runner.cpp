/*
 * Plays a parsed script against the running game. Run takes the commands in order, Execute picks a
 * branch by name, and input goes in as platform events that a following Step lets the game handle
 * in a frame. Waiting commands repeat Step until a game time or a quiet state is reached. The
 * frame loops watch `quit_`, set by the quit command or when the game loop ends. The runner also
 * follows the level in play and collects its requests, which State adds to the JSON that dump,
 * expect and match read.
 */
#include "app/automation/script_runner.h"

#include <SDL.h>

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <regex>
#include <thread>

#include "app/automation/ads_dump.h"
#include "app/automation/analytics_dump.h"
#include "app/automation/autoplay.h"
#include "app/automation/review_dump.h"
#include "app/automation/state_dump.h"
#include "backend/core/quor_core.h"
#include "engine/core/calendar.h"
#include "engine/render/canvas_scaler.h"
#include "engine/scene/node.h"
#include "engine/scene/timer_queue.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tween/tween_manager.h"
#include "flow/game_controller.h"
#include "flow/quor_manager.h"
#include "flow/standart_levels_controller.h"
#include "flow/ui_base.h"
#include "flow/ui_controller.h"
#include "kitty/kitty_levels_controller.h"
#include "kitty/screens/ui_kitty_quest_button.h"
#include "kitty/screens/ui_kitty_quest_progress_bar.h"
#include "kitty/screens/ui_kitty_quest_view.h"
#include "presentation/board/ui_flask_game_type_view_base.h"
#include "presentation/ui_game_view.h"
#include "puzzle/level.h"
#include "tools/levels/solver.h"

namespace Lumivar::Automation {
namespace {

// Counted in the game's unscaled time, not in real time. Settle and SettlePours return without an
// error when it runs out, so a script that needs a certain state has to check it with expect or
// match.
constexpr double SETTLE_LIMIT_SECONDS = 30.0;

void ExpectArgs(const Command& command, std::size_t count) {
  if (command.args.size() != count) {
    throw ScriptError(command.line,
                      "'" + command.name + "' takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s"));
  }
}

// "Ctrl+Z", "Escape", "Back", "F12", "U": an SDL key name with optional modifier prefixes.
Engine::PlatformEvent KeyEvent(const Command& command) {
  std::string name = command.args[0];
  std::uint16_t mods = 0;
  // Each prefix is tried once, in this order: "Ctrl+Shift+Z" loses both, while "Shift+Ctrl+Z"
  // keeps "Ctrl+Z", which is no key name. The size test leaves at least one character for the key.
  // The KMOD values hold the bits of the left and the right key together.
  for (auto [prefix, mod] : {std::pair{"Ctrl+", KMOD_CTRL}, {"Shift+", KMOD_SHIFT}, {"Alt+", KMOD_ALT}}) {
    const std::string p = prefix;
    if (name.size() > p.size() && name.compare(0, p.size(), p) == 0) {
      mods |= static_cast<std::uint16_t>(mod);
      name.erase(0, p.size());
    }
  }
  // "Back": the phone's back button (SDL names it "AC Back", two words a script line would split).
  const SDL_Keycode key = name == "Back" ? SDLK_AC_BACK : SDL_GetKeyFromName(name.c_str());
  if (key == SDLK_UNKNOWN) throw ScriptError(command.line, "'" + command.args[0] + "' is not a key");
  Engine::PlatformEvent event;
  event.type = Engine::PlatformEvent::Type::KeyDown;
  event.key = key;
  event.mods = mods;
  return event;
}

// Null until there is a game controller with a current levels controller, so callers check the
// result.
ILevelsController* CurrentLevels(const GameScene& game) {
  return game.gameController ? game.gameController->CurrentLevelsController() : nullptr;
}

// The Kitty quest's controls, found where they are drawn now: the kitty button, the current
// pop-up's OK (or next) button, the progress bar, the final pop-up's skip control of its step.
const Engine::Node* KittyControl(const GameScene& game, const std::string& name) {
  auto node = [](const auto* component) -> const Engine::Node* { return component ? component->GetNode() : nullptr; };
  if (name == "kitty") return node(game.kittyQuestButton);
  if (name == "kitty.progress") return node(game.kittyQuestProgressBar);
  const UIKittyPopUp* popUp = game.kittyQuestView ? game.kittyQuestView->CurrentPopUp() : nullptr;
  if (name == "kitty.ok") return popUp ? node(popUp->okButton.Get()) : nullptr;
  if (name == "kitty.skip") {
    // The cast gives null both when no pop-up is open and when another kind is, so the control is
    // then reported as not on screen.
    const auto* final = dynamic_cast<const UIKittyFinalPopUp*>(popUp);
    if (!final) return nullptr;
    // Each step but 3 takes the fourth button; TapAt refuses the tap if that button is not active.
    return node(final->Step() == 3 ? final->skipThirdButton.Get() : final->skipFourthButton.Get());
  }
  return nullptr;
}

// `rfind` from position 0 is a prefix test. A name such as "kitty.other" also counts as a Kitty
// control and ends as "not on screen", not as an unknown name.
bool IsKittyControl(const std::string& name) { return name == "kitty" || name.rfind("kitty.", 0) == 0; }

}  // namespace

// The names are what scripts write, the values are node paths in the scene. When a node is renamed
// or moved, its path here must follow, or the control is reported as not on screen. The map is
// built on the first call and lives until the program ends, so references into it stay valid.
const std::map<std::string, std::string>& ControlPaths() {
  static const std::map<std::string, std::string> paths = {
      {"menu", "Game/TopBar/Menu"},
      {"restart", "Game/TopBar/Restart"},
      {"undo", "Game/BottomBar/Undo"},
      {"extra", "Game/BottomBar/ExtraFlask"},
      {"next", "Finish/FinishDefaultAnim/Next"},
      {"debug.close", "Debug/Panel/Close"},
      {"debug.server", "Debug/Panel/Server"},
      {"profile.close", "ProfileView/Panel/CloseButton"},
      {"profile.sound", "ProfileView/Panel/Settings/SoundButton"},
      {"profile.feedback", "ProfileView/Panel/Settings/FeedbackButton"},
      {"profile.symbols", "ProfileView/Panel/Settings/ColorSymbolsButton"},
      {"profile.list", "ProfileView/Panel/Achievements"},
      {"rate.star1", "RateView/Card/RateUsView/Star 1"},
      {"rate.star2", "RateView/Card/RateUsView/Star 2"},
      {"rate.star3", "RateView/Card/RateUsView/Star 3"},
      {"rate.star4", "RateView/Card/RateUsView/Star 4"},
      {"rate.star5", "RateView/Card/RateUsView/Star 5"},
      {"rate.send", "RateView/Card/FeedbackView/SendButton"},
      {"rate.close", "RateView/Card/CloseButton"},
      {"achievement.skip", "AchievementView/SkipArea"},
      // Ads and consent; "|" separates the places of one name (the one on screen is tapped).
      {"ad.close", "AdSdk/Screen/Close"},
      {"consent.agree", "GdprView/MiniView/Card/Agree|GdprView/FullView/Card/Agree"},
      {"consent.readmore", "GdprView/MiniView/Card/ReadMore"},
      {"consent.cancel", "GdprView/FullView/Card/Cancel"},
      {"consent.privacy", "GdprView/FullView/Card/PrivacyPolicy"},
      // The store's review sheet (the desktop stand-in's).
      {"review.star1", "ReviewSheet/Card/Star 1"},
      {"review.star2", "ReviewSheet/Card/Star 2"},
      {"review.star3", "ReviewSheet/Card/Star 3"},
      {"review.star4", "ReviewSheet/Card/Star 4"},
      {"review.star5", "ReviewSheet/Card/Star 5"},
      {"review.submit", "ReviewSheet/Card/Submit"},
      {"review.notnow", "ReviewSheet/Card/NotNow"},
  };
  return paths;
}

// Looks up each place of a name and keeps the first one that exists, giving it up only for a later
// one that is active. With "consent.agree" and only the full view showing, the mini view's button
// is found first and then replaced. The result can still be inactive, so callers test that before
// they use it.
const Engine::Node* FindControl(const Engine::Scene& scene, const std::string& name) {
  const auto it = ControlPaths().find(name);
  if (it == ControlPaths().end()) return nullptr;
  const std::string& paths = it->second;
  const Engine::Node* node = nullptr;
  for (std::size_t from = 0; from <= paths.size();) {
    const std::size_t bar = std::min(paths.find('|', from), paths.size());
    const Engine::Node* place = scene.Find(paths.substr(from, bar - from));
    if (place && (!node || (!node->ActiveInHierarchy() && place->ActiveInHierarchy()))) node = place;
    from = bar + 1;
  }
  return node;
}

// Both controllers are subscribed to up front, so a switch between the standard and the Kitty
// levels needs no new subscription. The handlers hold `this`: the runner must stay at its address
// while they are attached.
ScriptRunner::ScriptRunner(Session session) : session_(session) {
  for (ILevelsControllerOf<Level>* controller :
       {static_cast<ILevelsControllerOf<Level>*>(session_.game.standartLevelsController),
        static_cast<ILevelsControllerOf<Level>*>(session_.game.kittyLevelsController)}) {
    if (!controller) continue;
    controllerEvents_ +=
        controller->OnLevelLoaded().Attach([this](int, const std::shared_ptr<Level>& level) { FollowLevel(level); });
  }
  // A level loaded before the runner was built raised its event too early to be heard, so it is
  // followed here.
  if (const ILevelsController* current = CurrentLevels(session_.game)) {
    if (const auto* typed = dynamic_cast<const ILevelsControllerOf<Level>*>(current))
      FollowLevel(typed->CurrentLevel());
  }
}

// Dropping the old handlers first keeps one level reporting at a time; a null level leaves none.
// Requests already collected stay in `levelRequests_` until a dump takes them.
void ScriptRunner::FollowLevel(const std::shared_ptr<Level>& level) {
  levelEvents_.Clear();
  if (!level) return;
  levelEvents_ += level->OnUndoStepOver.Attach([this] { levelRequests_.push_back("undo_steps_over"); });
  levelEvents_ +=
      level->OnExtraFlaskNotAvailable.Attach([this] { levelRequests_.push_back("extra_flask_not_available"); });
}

void ScriptRunner::Run(const std::vector<Command>& commands) {
  for (const auto& command : commands) {
    if (quit_) throw ScriptError(command.line, "the game has quit; nothing can follow 'quit'");
    // Step has no command at hand, so it takes the line for its stop message from here.
    line_ = command.line;
    try {
      Execute(command);
    } catch (const ScriptError&) {
      throw;
    } catch (const std::exception& e) {
      // What the game refused (a level that cannot be read, a solver that gives up) ends the
      // script at its line rather than the process.
      throw ScriptError(command.line, "'" + command.name + "' failed: " + e.what());
    }
  }
}

// The runner's frames all pass through here, so a stop request ends even a long wait before its
// next frame. A loop that reports its end only sets `quit_`; the error comes when another command
// follows.
void ScriptRunner::Step() {
  if (session_.stop && session_.stop->load()) throw ScriptError(line_, "stopped by a signal");
  if (!session_.loop.Step()) quit_ = true;
}

void ScriptRunner::RunFrames(int count) {
  for (int i = 0; i < count && !quit_; ++i) Step();
}

void ScriptRunner::Wait(double seconds) {
  // The small slack absorbs rounding in the summed frame times: sixty frames of 1/60 s may add up
  // to just under 1 and would cost one frame more. A wait of 0 plays no frame.
  const double until = session_.loop.Time().unscaledTime + seconds - 1e-9;
  while (!quit_ && session_.loop.Time().unscaledTime < until) Step();
}

// Busy while a pour is in flight, a screen or view fades, an animation that ends by itself
// runs (endless ones, like a turning halo, never settle and are left out), or an answer is
// still due on the timer queue before `limit` (a stand-in's reply, a countdown).
bool ScriptRunner::IsBusy(double limit) const {
  // Timers past the limit are ignored, or a long countdown would keep the game busy to the end.
  // With a limit of 130 at time 100, a timer due in 20 s counts and one due in 45 s does not.
  if (const auto due = Engine::TimerQueue::Of(session_.scene).NextDueIn(false);
      due && session_.loop.Time().unscaledTime + *due <= limit)
    return true;
  const auto* board = session_.game.gameView ? session_.game.gameView->CurrentGameTypeView() : nullptr;
  if (board && board->HasPourInFlight()) return true;
  if (Engine::TweenManager::Of(session_.scene).FiniteActiveCount() > 0) return true;
  for (const auto* view : session_.scene.FindAll<UIBase>()) {
    if (view->IsFading()) return true;
  }
  // A character's animation played once (the kitty's entrance, a story's step).
  for (const auto* skeleton : session_.scene.FindAll<Engine::SkeletonAnimation>(false)) {
    if (skeleton->IsPlayingOnce()) return true;
  }
  return false;
}

// Runs the backend's dispatcher on the calling thread without playing a frame. The deadline is in
// real time, on a steady clock that changes to the wall clock do not move. It returns the same way
// whether the work ended, `stop` answered true or 20 seconds passed, so a caller that must know
// asks `busy` again.
void PumpBackendWhile(const std::function<bool()>& busy, const std::function<bool()>& stop) {
  auto& dispatcher = Tavrin::Core::QuorCore::Shared().Dispatcher();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (busy() && !stop() && std::chrono::steady_clock::now() < deadline) {
    dispatcher.OnUpdate();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Game time stands still here, so a slow answer uses up none of the settle limit. Without a
// QuorManager there is nothing to wait for.
void ScriptRunner::WaitForBackend() {
  const QuorManager* quor = session_.game.quorManager;
  if (!quor) return;
  PumpBackendWhile([quor] { return quor->IsFetching(); }, [this] { return quit_; });
}

void ScriptRunner::Settle() {
  const double limit = session_.loop.Time().unscaledTime + SETTLE_LIMIT_SECONDS;
  Step();  // let what the last command started begin
  // Two quiet frames: what waits for the end of an animation (a routine checking each frame)
  // gets its frame to act.
  int quietFrames = 0;
  // A busy check sets the count back to 0, so the two quiet frames must follow each other. The
  // backend is waited for first, so the check already sees what its answer started. In an idle
  // game the checks give 1, then 2, with one more frame between them.
  while (!quit_ && session_.loop.Time().unscaledTime < limit && quietFrames < 2) {
    WaitForBackend();
    quietFrames = IsBusy(limit) ? 0 : quietFrames + 1;
    if (quietFrames < 2) Step();
  }
}

void ScriptRunner::TapAt(const Engine::Node& node, const Command& command) {
  // Tested before anything is injected, since a tap at the place of a hidden node could reach
  // something else drawn there.
  if (!node.ActiveInHierarchy()) throw ScriptError(command.line, "'" + command.args.back() + "' is not on screen");
  // The frame after it lets the game take the tap. What the tap starts is not waited for; that is
  // left to `settle` or `wait`.
  InjectTapAt(session_.loop, session_.platform, node);
  Step();
}

// wheel X Y DY (canvas units from the top-left corner) or wheel NAME DY (where the control is
// drawn): DY notches of the mouse wheel, positive away from the player.
void ScriptRunner::Wheel(const Command& command) {
  // The count alone chooses the form: three arguments are a point, two are a name. DY is the last
  // one in both.
  if (command.args.size() != 2 && command.args.size() != 3) {
    throw ScriptError(command.line, "'wheel' takes X Y DY or a control name and DY");
  }
  const double notches = NumberArgument(command, command.args.size() - 1);
  // NumberArgument has already refused infinities and NaN, so this one comparison bounds both
  // directions.
  if (std::fabs(notches) > MAX_WHEEL_NOTCHES) {
    throw ScriptError(command.line, fmt::format("'wheel' turns at most {} notches", MAX_WHEEL_NOTCHES));
  }
  Engine::Vec2 canvas;
  if (command.args.size() == 3) {
    const double x = NumberArgument(command, 0), y = NumberArgument(command, 1);
    if (x < 0 || x > Engine::RectTransform::CANVAS_WIDTH || y < 0 || y > Engine::RectTransform::CANVAS_HEIGHT) {
      throw ScriptError(command.line, "'wheel' takes a point of the 1080 x 1920 canvas");
    }
    // Scripts count Y down from the top and the canvas counts it up from the bottom: Y 0 becomes
    // 1920 and Y 1920 becomes 0.
    canvas = {static_cast<float>(x), Engine::RectTransform::CANVAS_HEIGHT - static_cast<float>(y)};
  } else {
    // Only names from ControlPaths are taken here; the Kitty controls are not among them.
    if (!ControlPaths().contains(command.args[0])) {
      throw ScriptError(command.line, "no control named '" + command.args[0] + "'");
    }
    const Engine::Node* node = FindControl(session_.scene, command.args[0]);
    if (!node || !node->ActiveInHierarchy()) {
      throw ScriptError(command.line, "'" + command.args[0] + "' is not on screen");
    }
    canvas = node->Rect().WorldRect().Center();
  }
  // Fitted anew from the present window size, so the same canvas point is right after the window
  // is resized.
  const Engine::Vec2 point =
      Engine::CanvasScaler::Fit(session_.platform.Width(), session_.platform.Height()).ToScreen(canvas);
  Engine::PlatformEvent event;
  event.type = Engine::PlatformEvent::Type::Wheel;
  event.x = point.x;
  event.y = point.y;
  event.dy = static_cast<float>(notches);
  session_.loop.Inject(event);
  Step();
}

void ScriptRunner::TapFlask(int index, const Command& command) {
  const UIFlaskGameTypeViewBase* board =
      session_.game.gameView ? session_.game.gameView->CurrentGameTypeView() : nullptr;
  if (!board) throw ScriptError(command.line, "no board on screen");
  const auto views = board->FlaskViews();
  // Flasks count from 0 in the order of FlaskViews. The upper bound is checked here because the
  // parser of the argument does not know the board.
  if (index < 0 || static_cast<std::size_t>(index) >= views.size()) {
    throw ScriptError(command.line,
                      "no flask " + std::to_string(index) + " (the board has " + std::to_string(views.size()) + ")");
  }
  TapAt(*views[static_cast<std::size_t>(index)]->GetNode(), command);
}

// Solves from the level's present state, not from its start, so it can follow moves the script
// made by hand. The cast gives null for no controller and for one whose levels are of another
// type, and both end as "no level in play".
void ScriptRunner::Solve(const Command& command) {
  const auto* typed = dynamic_cast<const ILevelsControllerOf<Level>*>(CurrentLevels(session_.game));
  const auto level = typed ? typed->CurrentLevel() : nullptr;
  if (!level) throw ScriptError(command.line, "no level in play");
  const auto result = Levels::Solve(DescribeLevel(*level));
  if (result.status != Levels::SolveStatus::Solved) {
    throw ScriptError(command.line,
                      std::string("the level cannot be won from here (") + Levels::ToString(result.status) + ")");
  }
  // A move is two taps, the flask poured from and then the one poured into. Each pour must end
  // before the next move, so three moves give Settle, Settle, SettlePours. An empty list of moves
  // taps nothing.
  for (std::size_t i = 0; i < result.moves.size(); ++i) {
    TapFlask(result.moves[i].from, command);
    TapFlask(result.moves[i].to, command);
    if (i + 1 < result.moves.size()) {
      Settle();
    } else {
      SettlePours();
    }
  }
}

// The winning pour back in place and nothing more: what the win starts (the finish screen, a
// Kitty pop-up and its timers) is left to the script's next command, so it can look at a moment.
void ScriptRunner::SettlePours() {
  const double limit = session_.loop.Time().unscaledTime + SETTLE_LIMIT_SECONDS;
  // Gives the pour a frame to get going before it is asked about; otherwise the loop could find
  // nothing in flight and end at once.
  Step();
  const auto pouring = [this] {
    const auto* board = session_.game.gameView ? session_.game.gameView->CurrentGameTypeView() : nullptr;
    return board && board->HasPourInFlight();
  };
  while (!quit_ && session_.loop.Time().unscaledTime < limit && pouring()) Step();
  Step();
}

// The dump's state; a dump moves on what is reported "since the last dump" (sounds, requests),
// an expect only looks.
nlohmann::ordered_json ScriptRunner::State(bool consume) {
  // The dump functions move on the counter they are given. Without `consume` they get this local
  // copy and the progress is thrown away, so an expect between two dumps hides nothing from the
  // second.
  std::size_t sounds = soundsSeen_;
  auto state = DumpState(session_.game, session_.scene, consume ? soundsSeen_ : sounds);
  state["levelRequests"] = levelRequests_;
  // Cleared only after the requests were copied into the state.
  if (consume) levelRequests_.clear();
  std::size_t adsShown = adsShownSeen_;
  state["ads"] = AdsState(session_.game, consume ? adsShownSeen_ : adsShown);
  state["consent"] = ConsentState(session_.game);
  state["message"] = MessageState(session_.game);
  state["review"] = ReviewState(session_.game);
  AddAnalyticsState(session_.game, consume, state);
  return state;
}

const nlohmann::ordered_json& ScriptRunner::StateMember(const nlohmann::ordered_json& state, const std::string& name,
                                                        const Command& command) {
  // The result points into `state`, so it is valid only as long as the caller keeps that state.
  const auto member = state.find(name);
  if (member == state.end()) throw ScriptError(command.line, "the state has no member '" + name + "'");
  return *member;
}

// Each branch checks its arguments before it acts, so a command with a wrong count changes
// nothing. `clock`, `quit`, `screenshot`, `expect`, `match`, `dump` and `ads` play no frame
// themselves: what `clock` changes is seen by the game in the frames of a later command.
void ScriptRunner::Execute(const Command& command) {
  const std::string& name = command.name;
  if (name == "wait") {
    ExpectArgs(command, 1);
    const double seconds = NumberArgument(command, 0);
    if (seconds < 0) throw ScriptError(command.line, "cannot wait a negative time");
    if (seconds > MAX_WAIT_SECONDS) {
      throw ScriptError(
          command.line,
          fmt::format("'wait' takes at most {} seconds; 'clock' moves the wall clock further", MAX_WAIT_SECONDS));
    }
    Wait(seconds);
  } else if (name == "settle") {
    ExpectArgs(command, 0);
    Settle();
  } else if (name == "tap") {
    if (command.args.size() == 2 && command.args[0] == "flask") {
      // Any count from 0 passes here; TapFlask compares it with the board.
      TapFlask(IntegerArgument(command, 1, 0, std::numeric_limits<int>::max()), command);
      return;
    }
    ExpectArgs(command, 1);
    // Asked first, because these controls are found through the game's own pointers and have no
    // entry in ControlPaths.
    if (IsKittyControl(command.args[0])) {
      const Engine::Node* node = KittyControl(session_.game, command.args[0]);
      if (!node) throw ScriptError(command.line, "'" + command.args[0] + "' is not on screen");
      TapAt(*node, command);
      return;
    }
    const auto& paths = ControlPaths();
    const auto it = paths.find(command.args[0]);
    if (it == paths.end()) throw ScriptError(command.line, "no control named '" + command.args[0] + "'");
    const Engine::Node* node = FindControl(session_.scene, command.args[0]);
    // Null means no node exists at any of the paths. A node that exists but is hidden is refused
    // by TapAt with the same words.
    if (!node) throw ScriptError(command.line, "'" + command.args[0] + "' is not on screen");
    TapAt(*node, command);
  } else if (name == "key") {
    ExpectArgs(command, 1);
    auto down = KeyEvent(command);
    auto up = down;
    up.type = Engine::PlatformEvent::Type::KeyUp;
    // Press and release go in before one Step, in this order, and share the key and modifiers
    // because `up` is a copy.
    session_.loop.Inject(down);
    session_.loop.Inject(up);
    Step();
  } else if (name == "wheel") {
    Wheel(command);
  } else if (name == "pause" || name == "resume") {
    ExpectArgs(command, 0);
    Engine::PlatformEvent event;
    event.type = Engine::PlatformEvent::Type::Pause;
    // Both commands send the Pause event; the flag is true for pause and false for resume.
    event.flag = name == "pause";
    session_.loop.Inject(event);
    Step();
  } else if (name == "quit") {
    ExpectArgs(command, 0);
    session_.loop.Quit();
    // Set by hand because no frame follows that could report the end. Run then refuses further
    // commands.
    quit_ = true;
  } else if (name == "clock") {
    ExpectArgs(command, 1);
    std::string error;
    // Converted with the session's own clock before that clock is set; a value it cannot hold
    // leaves it unchanged.
    const auto utc = LocalDateTimeToUtc(command.args[0], session_.clock, error);
    if (!utc) throw ScriptError(command.line, error);
    session_.clock.SetUtcNow(*utc);
  } else if (name == "net") {
    ExpectArgs(command, 1);
    if (command.args[0] != "on" && command.args[0] != "off") throw ScriptError(command.line, "net takes on or off");
    session_.reachability.Set(command.args[0] == "on" ? Engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                      : Engine::NetworkReachability::NotReachable);
    Step();
  } else if (name == "goto") {
    ExpectArgs(command, 1);
    ILevelsController* levels = CurrentLevels(session_.game);
    if (!levels) throw ScriptError(command.line, "no levels controller is current");
    // The id goes to whichever controller is current, so the same number can load a different
    // level in the Kitty quest.
    levels->LoadWithGlobalId(IntegerArgument(command, 0, 1, std::numeric_limits<int>::max()));
    Step();
  } else if (name == "solve") {
    ExpectArgs(command, 0);
    Solve(command);
  } else if (name == "screenshot") {
    ExpectArgs(command, 1);
    // The path is a single word of the script, so it cannot hold white space.
    if (!session_.platform.Screenshot(command.args[0])) {
      throw ScriptError(command.line, "cannot write the screenshot " + command.args[0]);
    }
  } else if (name == "expect") {
    // expect MEMBER TEXT: the member's JSON holds TEXT (the rest of the line), else the script fails.
    if (command.args.size() < 2) throw ScriptError(command.line, "'expect' takes a member name and a text");
    std::string text;
    // Words are joined by one space, so wider gaps in the script line are not kept. The text is
    // sought in compact JSON, without spaces after ':' or ',': `expect review "stars":0` can hold,
    // while `"stars": 0` cannot.
    for (std::size_t i = 1; i < command.args.size(); ++i) text += (i > 1 ? " " : "") + command.args[i];
    // The temporary state lives until the end of this statement, and dump() makes a string of its
    // own, so the reference is not used too late.
    const std::string actual = StateMember(State(false), command.args[0], command).dump();
    if (actual.find(text) == std::string::npos) {
      throw ScriptError(command.line, "expected " + command.args[0] + " to hold " + text + ", it is " + actual);
    }
  } else if (name == "match") {
    // match MEMBER REGEX: like expect, with a regular expression searched in the member's JSON.
    if (command.args.size() < 2) throw ScriptError(command.line, "'match' takes a member name and a pattern");
    std::string pattern;
    for (std::size_t i = 1; i < command.args.size(); ++i) pattern += (i > 1 ? " " : "") + command.args[i];
    std::regex compiled;
    try {
      // Compiled before the state is built, so a bad pattern gets its own message.
      compiled = std::regex(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error& error) {
      throw ScriptError(command.line, "'match' pattern is not a regular expression: " + std::string(error.what()));
    }
    const std::string actual = StateMember(State(false), command.args[0], command).dump();
    // A search, not a full match: a pattern that must cover the whole member needs ^ and $.
    if (!std::regex_search(actual, compiled)) {
      throw ScriptError(command.line, "expected " + command.args[0] + " to match " + pattern + ", it is " + actual);
    }
  } else if (name == "dump") {
    if (command.args.size() > 1) throw ScriptError(command.line, "'dump' takes at most one member name");
    // The whole state is taken even for one member, so `dump review` also uses up the sounds and
    // level requests it does not print.
    const auto state = State(true);
    session_.out << (command.args.empty() ? state : StateMember(state, command.args[0], command)).dump() << '\n';
    // Each dump is one line, flushed at once so that a reader at the other end has it before the
    // next command runs.
    session_.out.flush();
  } else if (name == "ads") {
    // An empty string means the command was carried out; anything else is the reason it was
    // refused.
    const std::string problem = AdsCommand(session_.game, command.args);
    if (!problem.empty()) throw ScriptError(command.line, problem);
  } else {
    throw ScriptError(command.line, "unknown command '" + name + "'");
  }
}

}  // namespace Lumivar::Automation
