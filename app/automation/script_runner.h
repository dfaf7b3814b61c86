// ScriptRunner: plays the real game headless from a script, on simulated time, through the same
// input path a player uses (pointer presses and releases at the place a control is drawn).
//
// Commands: wait S, settle, tap flask I, tap NAME, wheel X Y DY, wheel NAME DY, key K, pause, resume, quit, clock
// YYYY-MM-DDTHH:MM:SS, net on|off, goto N, solve, screenshot FILE, dump [MEMBER] (one line of
// JSON: the whole state, or one member of it), expect MEMBER TEXT (the member's JSON holds TEXT,
// else the script fails there).
// The wall clock advances with simulated time (the loop moves it: FrameLoopOptions::wallClock).
// A command that is unknown, malformed or cannot be carried out (a control that is not on
// screen, a level that cannot be read, a number out of range) throws a ScriptError naming its
// line; so does a termination signal.
#pragma once

#include <functional>

#include <atomic>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/script.h"
#include "app/scene_outline.h"
#include "engine/app/frame_loop.h"
#include "engine/core/calendar.h"
#include "engine/core/clock.h"
#include "engine/device/reachability.h"
#include "engine/render/headless_platform.h"
#include "puzzle/level.h"

namespace Lumivar::Automation {

// A configuration fetch runs on the backend's threads in real time: wait for it on the wall
// clock (bounded at 20 s), handing its results to the main thread, without running simulated
// frames past it.
void PumpBackendWhile(const std::function<bool()>& busy, const std::function<bool()>& stop);

struct Session {
  Engine::FrameLoop& loop;
  Engine::Scene& scene;
  Engine::HeadlessPlatform& platform;
  const GameScene& game;
  // The one the loop moves; `clock` sets it.
  Engine::ManualWallClock& clock;
  Engine::ManualReachability& reachability;
  Engine::IPreferences& preferences;
  std::ostream& out;
  // Set by a termination signal: the script stops at the frame it is in (the line is named).
  const std::atomic<bool>* stop = nullptr;
};

// The longest single `wait`; further is what `clock` is for.
inline constexpr double MAX_WAIT_SECONDS = 3600.0;
// The longest single turn of the wheel.
inline constexpr double MAX_WHEEL_NOTCHES = 100.0;

// The named controls a script can tap, and where each is drawn in the scene.
const std::map<std::string, std::string>& ControlPaths();
// The node of a named control; of several places ("a|b"), the one on screen.
const Engine::Node* FindControl(const Engine::Scene& scene, const std::string& name);

class ScriptRunner {
 public:
  explicit ScriptRunner(Session session);

  void Run(const std::vector<Command>& commands);
  void Execute(const Command& command);
  bool HasQuit() const { return quit_; }

  // Advances simulated time (and the wall clock with it) by whole frames.
  void Wait(double seconds);
  // Frames until no tween or screen fade runs and no timer is pending, at most 30 simulated
  // seconds.
  void Settle();
  void RunFrames(int count);

 private:
  void TapAt(const Engine::Node& node, const Command& command);
  void TapFlask(int index, const Command& command);
  void Wheel(const Command& command);
  void SettlePours();
  void Solve(const Command& command);
  void Step();
  bool IsBusy(double limit) const;
  void WaitForBackend();

  void FollowLevel(const std::shared_ptr<Level>& level);
  nlohmann::ordered_json State(bool consume);
  static const nlohmann::ordered_json& StateMember(const nlohmann::ordered_json& state, const std::string& name,
                                                   const Command& command);

  Session session_;
  // What the levels asked of the advertisements since the last dump ("undo_steps_over",
  // "extra_flask_not_available"): the requests a rewarded video would answer.
  std::vector<std::string> levelRequests_;
  Common::Subscriptions controllerEvents_;
  Common::Subscriptions levelEvents_;
  bool quit_ = false;
  std::size_t soundsSeen_ = 0;
  std::size_t adsShownSeen_ = 0;
  int line_ = 0;  // of the command being carried out
};

}  // namespace Lumivar::Automation
