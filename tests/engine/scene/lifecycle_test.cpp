/*
 * Pins down the order in which a scene calls its components' hooks and when destruction takes
 * effect. Recorder components append name and event to a shared Journal while Frames runs the
 * scene, and tests compare the journal with an exact sequence. Some tests change the scene from
 * inside an update, and one uses a component that throws. The last ones work on a bare Scene to
 * check paths and reparenting.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "tests/engine/scene/scene_test_support.h"
#include "tests/support/log_capture.h"

using namespace SceneTest;
using Engine::Node;
using Engine::Scene;

namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the scene, whose end is journalled too
  Scene scene;
  Frames frames{scene};
};

TEST_F(LifecycleTest, CreatedEnabledStartThenUpdates) {
  Node& node = scene.CreateNode("A");
  node.AddComponent<Recorder>(journal, "a");
  // Both hooks run inside AddComponent, before any frame; start waits for the first frame and
  // comes before that frame's update.
  EXPECT_EQ(journal, (Journal{"a:created", "a:enabled"}));
  frames.Run(2);
  EXPECT_EQ(journal, (Journal{"a:created", "a:enabled", "a:start", "a:update", "a:update"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringFrameStartsNextFrame) {
  Node& node = scene.CreateNode("A");
  auto& a = node.AddComponent<Recorder>(journal, "a");
  bool added = false;
  a.onUpdate = [&] {
    // The hook runs on every update; without the flag each frame would add another b.
    if (added) return;
    added = true;
    node.AddComponent<Recorder>(journal, "b");
  };
  frames.Run(1);
  EXPECT_EQ(journal, (Journal{"a:created", "a:enabled", "a:start", "a:update", "b:created", "b:enabled"}));
  journal.clear();
  frames.Run(1);
  // Starts come before the frame's updates, even for a component added later than a.
  EXPECT_EQ(journal, (Journal{"b:start", "a:update", "b:update"}));
}

TEST_F(LifecycleTest, InactiveNodeDefersEnableAndStart) {
  Node& parent = scene.CreateNode("P");
  parent.SetActive(false);
  Node& child = parent.AddChild("C");
  child.AddComponent<Recorder>(journal, "c");
  frames.Run(2);
  // Created doesn't depend on the node being active; enabled and start wait for the parent.
  EXPECT_EQ(journal, (Journal{"c:created"}));
  parent.SetActive(true);
  frames.Run(1);
  EXPECT_EQ(journal, (Journal{"c:created", "c:enabled", "c:start", "c:update"}));
  journal.clear();
  parent.SetActive(false);
  frames.Run(1);
  EXPECT_EQ(journal, (Journal{"c:disabled"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdates) {
  auto& a = scene.CreateNode("A").AddComponent<Recorder>(journal, "a");
  frames.Run(1);
  a.SetEnabled(false);
  frames.Run(2);
  a.SetEnabled(true);
  // Enabling again reports at once, with no frame run. The two frames while disabled leave no
  // update.
  EXPECT_EQ(journal, (Journal{"a:created", "a:enabled", "a:start", "a:update", "a:disabled", "a:enabled"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndTakesSubtree) {
  Node& parent = scene.CreateNode("P");
  Node& child = parent.AddChild("C");
  auto& p = parent.AddComponent<Recorder>(journal, "p");
  child.AddComponent<Recorder>(journal, "c");
  auto parentHandle = parent.GetHandle();
  auto childHandle = child.GetHandle();
  auto componentHandle = Engine::HandleOf(p);
  frames.Run(1);
  journal.clear();

  p.onUpdate = [&] {
    parent.Destroy();
    // Still there until the frame ends.
    EXPECT_TRUE(parentHandle);
    EXPECT_EQ(scene.Find("P/C"), &child);
  };
  frames.Run(1);
  // c still updates after its parent was destroyed. At the end of the frame the whole subtree is
  // disabled, parent first, before anything in it is destroyed.
  EXPECT_EQ(journal, (Journal{"p:update", "c:update", "p:disabled", "c:disabled", "p:destroyed", "c:destroyed"}));
  EXPECT_FALSE(parentHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(componentHandle);
  EXPECT_EQ(scene.Find("P"), nullptr);
  EXPECT_EQ(scene.ComponentCount(), 0u);
  journal.clear();
  frames.Run(1);
  EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheNodeAndTheOthers) {
  Node& node = scene.CreateNode("A");
  auto& a = node.AddComponent<Recorder>(journal, "a");
  node.AddComponent<Recorder>(journal, "b");
  auto handle = Engine::HandleOf(a);
  frames.Run(1);
  journal.clear();
  a.onUpdate = [&] {
    a.Destroy();
    EXPECT_TRUE(a.IsDestroying());
  };
  frames.Run(1);
  EXPECT_EQ(journal, (Journal{"a:update", "b:update", "a:disabled", "a:destroyed"}));
  EXPECT_FALSE(handle);
  EXPECT_EQ(node.Components().size(), 1u);
  journal.clear();
  frames.Run(1);
  EXPECT_EQ(journal, (Journal{"b:update"}));
}

TEST_F(LifecycleTest, ComponentAndItsNodeDestroyedInTheSameFrame) {
  Node& parent = scene.CreateNode("P");
  Node& child = parent.AddChild("C");
  auto& c = child.AddComponent<Recorder>(journal, "c");
  // Added after the child's component, so c updates first: updates follow the order of adding, not
  // the tree.
  auto& p = parent.AddComponent<Recorder>(journal, "p");
  frames.Run(1);
  journal.clear();
  p.onUpdate = [&] {
    c.Destroy();
    parent.Destroy();
    p.Destroy();  // its node goes anyway
  };
  frames.Run(1);
  // Each is disabled and destroyed once although both were asked for twice. c, destroyed on its
  // own, is finished before p is touched.
  EXPECT_EQ(journal, (Journal{"c:update", "p:update", "c:disabled", "c:destroyed", "p:disabled", "p:destroyed"}));
  EXPECT_EQ(scene.ComponentCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAnotherNodeMidWalkIsSafe) {
  Node& a = scene.CreateNode("A");
  Node& b = scene.CreateNode("B");
  auto& ra = a.AddComponent<Recorder>(journal, "a");
  b.AddComponent<Recorder>(journal, "b");
  frames.Run(1);
  journal.clear();
  // exchange returns the old value and leaves false, so the changes happen in the first call only;
  // mutable lets the lambda alter its own flag.
  ra.onUpdate = [&, once = true]() mutable {
    if (!std::exchange(once, false)) return;
    b.Destroy();
    b.Destroy();  // twice is harmless
    scene.CreateNode("C").AddComponent<Recorder>(journal, "c");
  };
  frames.Run(1);
  // b, though destroyed earlier in the walk, still gets its update, while c is created and enabled
  // but must not start in this frame.
  EXPECT_EQ(journal, (Journal{"a:update", "c:created", "c:enabled", "b:update", "b:disabled", "b:destroyed"}));
}

TEST_F(LifecycleTest, ApplicationEventsReachActiveComponentsOnly) {
  scene.CreateNode("A").AddComponent<Recorder>(journal, "a");
  Node& off = scene.CreateNode("Off");
  off.AddComponent<Recorder>(journal, "off");
  off.SetActive(false);
  journal.clear();
  scene.BroadcastPause(true);
  scene.BroadcastPause(false);
  scene.BroadcastFocus(false);
  scene.BroadcastQuit();
  EXPECT_EQ(journal, (Journal{"a:pause", "a:resume", "a:unfocus", "a:quit"}));
}

// Fails in both hooks. The count goes up before the throw, so it shows how often the scene called
// OnUpdate.
class Thrower : public Engine::Component {
 public:
  void OnStart() override { throw std::runtime_error("start failed"); }
  void OnUpdate() override {
    ++updates;
    throw std::runtime_error("update failed");
  }
  std::string TypeName() const override { return "Thrower"; }
  int updates = 0;
};

TEST_F(LifecycleTest, ExceptionInHookIsLoggedWithComponentAndFrameGoesOn) {
  TestSupport::LogCapture log;
  auto& thrower = scene.CreateNode("Board").AddChild("Bad").AddComponent<Thrower>();
  scene.CreateNode("Good").AddComponent<Recorder>(journal, "good");
  frames.Run(3);
  // The failed start doesn't stop the updates, and a failed update doesn't stop later ones or the
  // other node's.
  EXPECT_EQ(thrower.updates, 3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "good:update"), 3);
  EXPECT_TRUE(log.Contains("Thrower on 'Canvas/Board/Bad' threw in OnStart: start failed"));
  EXPECT_TRUE(log.Contains("Thrower on 'Canvas/Board/Bad' threw in OnUpdate: update failed"));
  // A direct call still throws.
  EXPECT_THROW(thrower.OnUpdate(), std::runtime_error);
}

TEST(SceneTree, FindByPathAndReparent) {
  Scene scene;
  Node& board = scene.CreateNode("Board");
  Node& flask = board.AddChild("Flask 1");
  Node& other = scene.CreateNode("Animation");
  // A path may begin below the root or with the root's own name, Canvas.
  EXPECT_EQ(scene.Find("Board/Flask 1"), &flask);
  EXPECT_EQ(scene.Find("Canvas/Board/Flask 1"), &flask);
  EXPECT_EQ(scene.Find("Canvas"), &scene.Root());
  EXPECT_EQ(scene.Find("Board/Flask 2"), nullptr);
  EXPECT_EQ(flask.Path(), "Canvas/Board/Flask 1");

  flask.SetParent(other);
  EXPECT_EQ(scene.Find("Animation/Flask 1"), &flask);
  EXPECT_EQ(board.ChildCount(), 0u);
  // flask is under other by now, so this would close a loop in the tree.
  EXPECT_THROW(other.SetParent(flask), std::invalid_argument);

  flask.SetParent(board);
  Node& second = board.AddChild("Flask 2");
  flask.SetAsLastSibling();
  EXPECT_EQ(second.SiblingIndex(), 0u);
  EXPECT_EQ(flask.SiblingIndex(), 1u);
}

TEST(SceneTree, ReparentUnderInactiveDisables) {
  Journal journal;
  Scene scene;
  Node& hidden = scene.CreateNode("Hidden");
  hidden.SetActive(false);
  Node& node = scene.CreateNode("N");
  node.AddComponent<Recorder>(journal, "n");
  node.SetParent(hidden);
  // Moving alone disables the component, with no frame run.
  EXPECT_EQ(journal.back(), "n:disabled");
  EXPECT_FALSE(node.ActiveInHierarchy());
}

}  // namespace
