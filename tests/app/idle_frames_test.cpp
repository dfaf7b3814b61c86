// The real game lets a window's frame loop sleep on a still screen and keeps it running while
// anything moves: what the idle loop asks of the scene, on the shipped game.
#include <gtest/gtest.h>

#include "tests/app/game_fixture.h"

namespace Lumivar::TestGame {
namespace {

class IdleFrames : public GameFixture {
 protected:
  // Whether a window would sleep after the frame just run.
  bool Still() const {
    const auto next = scene.NextFrameIn();
    return !next || *next > 1.0 / 60;
  }
};

TEST_F(IdleFrames, AStillScreenSleepsAndEveryAnimationKeepsItsFrames) {
  Start();
  // The first lesson's hand bobs over its flask: every frame is needed.
  Play("settle");
  EXPECT_FALSE(Still()) << "the tutorial's pointer moves";

  Play("goto 8\nsettle");
  EXPECT_TRUE(Still()) << "a level at rest";

  Play("tap flask 0");  // lifts the flask: a tween
  EXPECT_FALSE(Still());
  Play("settle");
  EXPECT_TRUE(Still()) << "lifted and at rest";
  Play("tap flask 0\nsettle");
  EXPECT_TRUE(Still()) << "put back and at rest";

  // A win: the finish screen's halo turns for as long as it shows; the next level at rest
  // lets the loop sleep again.
  Play("solve\nsettle");
  EXPECT_FALSE(Still()) << "the finish screen's endless halo is on screen";
  Play("tap next\nsettle");
  EXPECT_TRUE(Still()) << "the next level at rest";
}

}  // namespace
}  // namespace Lumivar::TestGame
