// Autoplayer: the game plays itself through real taps, level after level, with the solver
// choosing the moves. In a window it plays at a watchable pace (a demo); headless it acts as
// soon as the game lets it (a soak). It answers every screen a player meets on the way: the
// finish screen's next button, rate-us (closed), the achievement screen (skipped), the
// profile pop-up (closed), a full-screen ad (closed once it can be) and the consent screen
// (agreed).
//
// Contract:
// - BeforeFrame() is called once before every frame; it injects at most one tap.
// - A level counts as won when its board reports it; Done() once the wins asked for are in
//   and the game is back on the game screen with the next level loaded (so the progress is
//   stored as a player would leave it).
// - A plan is kept while each move is taken by the level (its history grows by one); a tap
//   that does not land, or a level the solver cannot win from where it stands, is planned
//   afresh — the latter after a restart. A level that cannot be won even from its start
//   stops the run with Failed().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/scene_outline.h"
#include "common/event.h"
#include "engine/app/frame_loop.h"
#include "engine/render/platform.h"
#include "engine/scene/node.h"
#include "puzzle/level.h"
#include "tools/levels/solver.h"

namespace Lumivar::Automation {

// The level as the solver sees it: flasks in board order, top segment last.
Levels::LevelDescription DescribeLevel(const Level& level);

// The window pixel under a node's centre, through the same fit (and bars) the input uses.
Engine::Vec2 WindowPointOf(const Engine::IPlatform& platform, const Engine::Node& node);
// Press and release at the centre of a node, in the platform's window pixels.
void InjectTapAt(Engine::FrameLoop& loop, const Engine::IPlatform& platform, const Engine::Node& node);

struct AutoplayReport {
  int levelsWon = 0;
  int moves = 0;
  std::uint64_t frames = 0;
  double simulatedSeconds = 0;
  int standartLevel = 0;  // the standard level number at the end
  long peakMemoryKb = 0;
};

class Autoplayer {
 public:
  struct Options {
    int levels = 1;
    // Seconds between taps; 0 acts every frame the game allows.
    double tapInterval = 0;
  };

  Autoplayer(Engine::FrameLoop& loop, Engine::IPlatform& platform, const GameScene& game, Options options);

  void BeforeFrame();
  bool Done() const { return done_ || failed_; }
  bool Failed() const { return failed_; }
  const std::string& FailureText() const { return failure_; }
  // Frames and memory as of now.
  AutoplayReport Report() const;

 private:
  bool Tap(const Engine::Node* node);
  void PlayLevel();
  bool Plan();
  void Fail(std::string text);

  Engine::FrameLoop& loop_;
  Engine::IPlatform& platform_;
  const GameScene& game_;
  Options options_;
  Common::Subscriptions boardWins_;
  std::vector<Levels::Move> plan_;
  std::size_t nextMove_ = 0;
  std::size_t expectedHistory_ = 0;
  const Level* plannedLevel_ = nullptr;
  int pendingTo_ = -1;  // the second tap of a move
  int restartsForLevel_ = 0;
  int levelsWon_ = 0;
  int moves_ = 0;
  std::uint64_t frames_ = 0;
  double nextActionAt_ = 0;
  double lastActionAt_ = 0;
  bool done_ = false;
  bool failed_ = false;
  std::string failure_;
};

// Peak resident memory of this process, in KiB.
long PeakMemoryKb();

}  // namespace Lumivar::Automation
