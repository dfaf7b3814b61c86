/*
 * Builds sequences of tweens, intervals and callbacks, runs them frame by frame at 60 fps and
 * checks values and the order of events. Times in seconds become frame numbers by multiplying by
 * 60, so 0.3 s is frame 18. Notes carry the frame they were made in, which lets one comparison
 * check both order and timing. A tween handed to a sequence is driven by that sequence and no
 * longer counts in the manager.
 */
#include "tests/engine/tween/tween_test_support.h"

using Engine::Ease;
using Engine::LoopType;
using Engine::Vec2;
using TweenTest::TweenFixture;
namespace Tweens = Engine::Tweens;

namespace {

class SequenceTest : public TweenFixture {
 protected:
  // Created in the initializer, which is possible because the base fixture's scene is built before
  // the members of this class.
  Engine::Node& flask = scene.CreateNode("Flask");
};

TEST_F(SequenceTest, AppendJoinIntervalCallbacksOnOneTimeline) {
  // 0.0-0.2 fly and grow together, 0.2-0.3 pause, then the pour value 0.3-0.5.
  auto sequence = Tweens::Sequence(scene);
  sequence.Append(Tweens::AnchorPos(flask, {100, 0}, 0.2f).SetEase(Ease::Linear))
      .Join(Tweens::Scale(flask, 2.0f, 0.2f).SetEase(Ease::Linear))
      .AppendInterval(0.1)
      .AppendCallback([&] { Note("interval over"); })
      .Append(ValueTo(1, 0.2f).OnStart([&] { Note("pour starts"); }))
      .InsertCallback(0.1, [&] { Note("halfway"); })
      .OnComplete([&] { Note("done"); });
  // Six frames are 0.1 s, half of both 0.2 s tweens: x is 50 and the scale is 1 + (2 - 1) * 0.5 =
  // 1.5.
  frames.Run(6);
  EXPECT_NEAR(flask.Rect().anchoredPosition.x, 50, 1e-3f);
  EXPECT_NEAR(flask.Rect().localScale.x, 1.5f, 1e-3f);
  frames.Run(30);
  // The interval's callback and the pour both sit at 0.3 s, so they share frame 18 and fire in the
  // order they were appended.
  EXPECT_EQ(events, (std::vector<std::string>{"halfway@6", "interval over@18", "pour starts@18", "done@30"}));
  EXPECT_FLOAT_EQ(value, 1);
  EXPECT_EQ(flask.Rect().anchoredPosition, (Vec2{100, 0}));
  EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(SequenceTest, ChildrenReadStartValuesWhenReached) {
  auto sequence = Tweens::Sequence(scene);
  sequence.Append(Tweens::AnchorPosX(flask, 100, 0.25f))
      .Append(Tweens::AnchorPosX(flask, 40, 0.25f).SetEase(Ease::Linear));
  frames.Run(15 + 8);  // into the second: 100 → 40, about a third of the way
  // The first move takes 15 frames, which leaves 8 of the second's 15: 100 - 60 * 8 / 15 = 68. Had
  // the second read its start when it was built, it would run from 0 and stand near 21.
  EXPECT_NEAR(flask.Rect().anchoredPosition.x, 100 - 60 * (8.0f / 15), 1e-2f);
  frames.Run(7);
  EXPECT_FLOAT_EQ(flask.Rect().anchoredPosition.x, 40);
}

TEST_F(SequenceTest, InsertAtATimeAndDelay) {
  auto sequence = Tweens::Sequence(scene);
  sequence.Insert(0.25, ValueTo(10, 0.25f).OnComplete([&] { Note("value"); })).SetDelay(0.5f);
  sequence.OnComplete([&] { Note("sequence"); });
  frames.Run(60);
  // Delay 0.5 + insert time 0.25 + duration 0.25 = 1 s, frame 60. The child reports its end before
  // the sequence does.
  EXPECT_EQ(events, (std::vector<std::string>{"value@60", "sequence@60"}));
}

struct SequenceLoopCase {
  const char* name;
  LoopType type;
  float afterOneAndAHalf;  // value 1.5 loops in, one 0.5 s linear 0 → 100 move per loop
  int callbacks;           // the callback at 0.25 s of each forward pass, after two loops
};

class SequenceLoopTest : public SequenceTest, public ::testing::WithParamInterface<SequenceLoopCase> {};

TEST_P(SequenceLoopTest, LoopsReplayTheTimeline) {
  const auto& c = GetParam();
  int calls = 0;
  auto sequence = Tweens::Sequence(scene);
  sequence.Append(ValueTo(100, 0.5f).SetEase(Ease::Linear)).InsertCallback(0.25, [&] { ++calls; });
  sequence.SetLoops(2, c.type);
  // 45 frames are 0.75 s, halfway through the second loop. Restart passes 50 on the way up and
  // Yoyo on the way down, so only the callback count tells the two apart.
  frames.Run(45);
  EXPECT_NEAR(value, c.afterOneAndAHalf, 1e-2f);
  frames.Run(30);
  EXPECT_EQ(calls, c.callbacks);
}

INSTANTIATE_TEST_SUITE_P(Table, SequenceLoopTest,
                         ::testing::Values(SequenceLoopCase{"Restart", LoopType::Restart, 50, 2},
                                           SequenceLoopCase{"Yoyo", LoopType::Yoyo, 50, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequenceTest, RewindRestoresStartValues) {
  flask.Rect().anchoredPosition = {10, 10};
  auto sequence = Tweens::Sequence(scene);
  sequence.Append(Tweens::AnchorPos(flask, {100, 0}, 0.25f)).Append(Tweens::AnchorPos(flask, {0, 300}, 0.25f));
  sequence.SetAutoKill(false);
  // Frame 20 is five frames into the second move, so rewinding has to undo both children to get
  // back to {10, 10}.
  frames.Run(20);
  sequence.Rewind();
  EXPECT_EQ(flask.Rect().anchoredPosition, (Vec2{10, 10}));
  sequence.Complete();
  EXPECT_EQ(flask.Rect().anchoredPosition, (Vec2{0, 300}));
}

TEST_F(SequenceTest, ChildOnADestroyedNodeIsSkippedTheRestPlays) {
  Engine::Node& other = scene.CreateNode("Other");
  auto sequence = Tweens::Sequence(scene);
  sequence.Append(Tweens::AnchorPosX(flask, 100, 0.5f)).Join(Tweens::AnchorPosX(other, 100, 0.5f)).OnComplete([&] {
    Note("done");
  });
  frames.Run(10);
  flask.Destroy();
  // The sequence keeps its full 0.5 s although one child is gone, so it still ends on frame 30.
  frames.Run(20);
  EXPECT_FLOAT_EQ(other.Rect().anchoredPosition.x, 100);
  EXPECT_EQ(events, (std::vector<std::string>{"done@30"}));
}

TEST_F(SequenceTest, AdoptedTweensLeaveTheManagerAndCannotJoinTwice) {
  auto move = Tweens::AnchorPosX(flask, 100, 0.25f);
  auto first = Tweens::Sequence(scene);
  first.Append(move);
  EXPECT_EQ(manager.ActiveCount(), 1u);  // the sequence only
  auto second = Tweens::Sequence(scene);
  // The tween already belongs to the first sequence. A sequence is also refused as its own child,
  // as the next line checks.
  EXPECT_THROW(second.Append(move), std::invalid_argument);
  EXPECT_THROW(first.Append(first), std::invalid_argument);
}

}  // namespace
