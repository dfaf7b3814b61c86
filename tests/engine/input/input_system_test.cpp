/*
 * Sends presses, moves, wheel turns and keys into the input system of a scene and checks which
 * nodes receive them. Nodes carry an image, which makes them hittable, and often a recorder, which
 * writes the node's name and the event to a shared list, so a test can compare the whole sequence.
 * Some tests call the system in canvas coordinates, 1080 by 1920 with y pointing up. Others go
 * through platform events in window pixels, which adds the mapping through the letterbox.
 */
#include "engine/input/input_system.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"

namespace {

using namespace Engine;

// Records what reaches it.
class Recorder : public Component, public IPointerHandler {
 public:
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void OnPointerDown(const PointerEventData&) override { log_->push_back(GetNode()->Name() + " down"); }
  void OnPointerUp(const PointerEventData&) override { log_->push_back(GetNode()->Name() + " up"); }
  void OnPointerClick(const PointerEventData&) override { log_->push_back(GetNode()->Name() + " click"); }
  void OnDrag(const PointerEventData&) override { log_->push_back(GetNode()->Name() + " drag"); }

 private:
  // Not owned. The list must outlive any event that reaches this node; it may outlive the node
  // itself, as the test with the destroyed handler relies on.
  std::vector<std::string>* log_;
};

// Records the wheel turns that reach it.
class ScrollRecorder : public Component, public IScrollHandler {
 public:
  void OnScroll(const PointerEventData& data) override { turns.push_back(data); }
  std::vector<PointerEventData> turns;
};

class Input : public ::testing::Test {
 protected:
  // A full-canvas node with a graphic and a recorder.
  Node& Target(const std::string& name, Node* parent = nullptr, bool handler = true) {
    // Without a parent the node becomes a root after the existing ones, and so lies on top of
    // them. The order of Target calls in a test is therefore the stacking order.
    Node& node = scene.CreateNode(name, parent);
    node.Rect().SetStretch();
    node.AddComponent<Image>();
    // Without a recorder the node still has its image, so it can be hit and can cover others but
    // does not handle presses itself.
    if (handler) node.AddComponent<Recorder>(&log);
    return node;
  }
  // The default is the centre of the canvas, which a stretched node covers.
  void Tap(Vec2 at = {540, 960}) {
    input().PointerDown(at);
    input().PointerUp(at);
  }
  InputSystem& input() { return scene.System<InputSystem>(); }
  static Vec2 CentreOf(Node& node) { return node.Rect().WorldRect().Center(); }

  Scene scene;
  std::vector<std::string> log;
};

TEST_F(Input, TapsGoToTheTopmostElementThroughNestedCanvasGroups) {
  // Bottom: "Board". On top: a pop-up with an outer and an inner group around "Popup".
  struct Case {
    const char* name;
    bool outerInteractable, outerBlocks, innerInteractable, innerBlocks, innerIgnoresParents;
    const char* expected;
  } cases[] = {
      {"all open", true, true, true, true, false, "Popup"},
      {"outer not interactable", false, true, true, true, false, "Board"},
      {"outer does not block", true, false, true, true, false, "Board"},
      {"inner not interactable", true, true, false, true, false, "Board"},
      {"inner does not block", true, true, true, false, false, "Board"},
      {"inner ignores a closed outer", false, false, true, true, true, "Popup"},
  };
  for (const auto& c : cases) {
    // A scene of its own for each row keeps the groups of one case from covering the next.
    Scene local;
    std::vector<std::string> seen;
    Node& board = local.CreateNode("Board");
    board.Rect().SetStretch();
    board.AddComponent<Image>();
    board.AddComponent<Recorder>(&seen);
    Node& outer = local.CreateNode("Outer");
    outer.Rect().SetStretch();
    auto& og = outer.AddComponent<CanvasGroup>();
    og.interactable = c.outerInteractable;
    og.blocksRaycasts = c.outerBlocks;
    Node& inner = local.CreateNode("Inner", &outer);
    inner.Rect().SetStretch();
    auto& ig = inner.AddComponent<CanvasGroup>();
    ig.interactable = c.innerInteractable;
    ig.blocksRaycasts = c.innerBlocks;
    ig.ignoreParentGroups = c.innerIgnoresParents;
    Node& popup = local.CreateNode("Popup", &inner);
    // 400 by 400 around the centre spans 340 to 740 and 760 to 1160, so the tap at (540, 960) is
    // inside.
    popup.Rect().SetFixed({0.5f, 0.5f}, {400, 400});
    popup.AddComponent<Image>();
    popup.AddComponent<Recorder>(&seen);
    auto& system = local.System<InputSystem>();
    system.PointerDown({540, 960});
    system.PointerUp({540, 960});
    std::string who = c.expected;
    EXPECT_EQ(seen, (std::vector<std::string>{who + " down", who + " up", who + " click"})) << c.name;
  }
}

TEST_F(Input, LaterSiblingsAndChildrenAreOnTop) {
  Node& a = Target("A");
  Target("B");
  Target("Child", &a);
  // Hits are listed from the top down. "B" comes after "A" among the roots, so it lies above "A"
  // and also above "Child", even though "Child" was created last.
  auto hits = input().RaycastAll({540, 960});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0]->GetNode()->Name(), "B");
  EXPECT_EQ(hits[1]->GetNode()->Name(), "Child");
  EXPECT_EQ(hits[2]->GetNode()->Name(), "A");
}

TEST_F(Input, TheTopmostGraphicBlocksEvenWithoutAHandlerAndPressesBubbleUp) {
  Target("Board");
  Node& button = Target("Button");
  Node& label = Target("Label", &button, /*handler=*/false);  // the button's own picture
  Tap();
  EXPECT_EQ(log, (std::vector<std::string>{"Button down", "Button up", "Button click"}));
  // A decoration above everything, without a handler, swallows the tap.
  log.clear();
  // It has no parent whose handler could take the press, and the search does not go on to the
  // nodes behind it.
  Target("Dim", nullptr, false);
  Tap();
  EXPECT_TRUE(log.empty());
  (void)label;
}

TEST_F(Input, HiddenInactiveOrMaskedGraphicsAreNotHit) {
  Target("Board");
  Node& off = Target("Inactive");
  off.SetActive(false);
  Node& clear = Target("NotATarget");
  clear.GetComponent<Image>()->raycastTarget = false;
  Node& window = scene.CreateNode("Window");
  // The window covers 0 to 100 in both directions, in the bottom left corner.
  window.Rect().SetFixed({0, 0}, {100, 100}, {50, 50});
  window.AddComponent<Mask>();
  Node& big = Target("Masked", &window);
  // Negative insets make the child reach far past its window. Its own rectangle contains both
  // taps, so only the mask separates them.
  big.Rect().SetStretch(-2000, -2000, -2000, -2000);
  Tap({540, 960});
  EXPECT_EQ(log.front(), "Board down");
  log.clear();
  Tap({50, 50});
  EXPECT_EQ(log.front(), "Masked down");
}

TEST_F(Input, ClickOnlyWhenReleasedOnTheSameHandler) {
  Node& left = Target("Left");
  left.Rect().SetFixed({0, 0}, {500, 1920}, {250, 960});
  Node& right = Target("Right");
  right.Rect().SetFixed({0, 0}, {500, 1920}, {830, 960});
  // "Left" spans x 0 to 500 and "Right" 580 to 1080. The press stays with "Left", which gets the
  // drag and the release, while "Right" gets nothing, and no click follows.
  input().PointerDown({100, 500});
  input().PointerMove({900, 500});
  input().PointerUp({900, 500});
  EXPECT_EQ(log, (std::vector<std::string>{"Left down", "Left drag", "Left up"}));
}

TEST_F(Input, AHandlerDestroyedWhilePressedIsForgotten) {
  Node& target = Target("Gone");
  input().PointerDown({540, 960});
  target.Destroy();
  // A frame runs between destruction and release, so the release arrives when the pressed node is
  // gone. The system must neither call it nor hand the release to another node.
  scene.RunFrame({});
  input().PointerUp({540, 960});
  EXPECT_EQ(log, (std::vector<std::string>{"Gone down"}));
}

TEST_F(Input, WindowPixelsMapThroughTheLetterbox) {
  Node& corner = Target("Corner");
  corner.Rect().SetFixed({0, 0}, {100, 100}, {50, 1870});  // top-left of the canvas
  // A 1000 x 960 window shows the canvas at half size with 230 px bars left and right.
  PlatformEvent down;
  down.type = PlatformEvent::Type::PointerDown;
  // The pixel (240, 10) maps to x = (240 - 230) / 0.5 = 20 and y = 1920 - 10 / 0.5 = 1900, inside
  // the corner square.
  down.x = 240;
  down.y = 10;
  PlatformEvent up = down;
  up.type = PlatformEvent::Type::PointerUp;
  input().HandleEvent(down, 1000, 960);
  input().HandleEvent(up, 1000, 960);
  EXPECT_EQ(log.back(), "Corner click");
  log.clear();
  // Maps to x = (220 - 230) / 0.5 = -20, left of the canvas.
  down.x = up.x = 220;  // in the bar
  input().HandleEvent(down, 1000, 960);
  input().HandleEvent(up, 1000, 960);
  EXPECT_TRUE(log.empty());
}

TEST_F(Input, AGraphicReachingPastTheCanvasTakesNothingInTheBars) {
  Node& wide = Target("Wide");
  // Centred at (540, 960), it spans x from -960 to 2040. The pixel 229 maps to -2 and 771 to 1082,
  // both inside this rectangle, so the node's bounds alone would not keep them out.
  wide.Rect().SetFixed({0.5f, 0.5f}, {3000, 3000});  // far past every edge, like a cloud
  auto& list = wide.AddComponent<ScrollRecorder>();
  // A 1000 x 960 window: the canvas is 540 px wide from x = 230.
  for (float x : {10.0f, 229.0f, 771.0f, 990.0f}) {
    PlatformEvent down;
    down.type = PlatformEvent::Type::PointerDown;
    down.x = x;
    down.y = 480;
    PlatformEvent up = down;
    up.type = PlatformEvent::Type::PointerUp;
    PlatformEvent wheel = down;
    wheel.type = PlatformEvent::Type::Wheel;
    wheel.dy = 1;
    input().HandleEvent(down, 1000, 960);
    input().HandleEvent(up, 1000, 960);
    input().HandleEvent(wheel, 1000, 960);
    EXPECT_TRUE(log.empty()) << "press in the bar at x " << x;
    EXPECT_TRUE(list.turns.empty()) << "turn in the bar at x " << x;
    log.clear();
  }
  // Goes in as canvas coordinates, one unit from the left edge.
  Tap({1, 960});
  EXPECT_EQ(log.back(), "Wide click");  // the canvas's own edge still counts
}

TEST_F(Input, TheWheelGoesToTheNearestScrollHandlerUnderThePointer) {
  // A list with a card (a press handler of its own) inside it, and a panel over the lower half.
  Node& list = Target("List", nullptr, false);
  auto& scroll = list.AddComponent<ScrollRecorder>();
  Node& card = Target("Card", &list);
  // Hangs from the top edge: its centre is at y = 1920 - 300 = 1620 and it reaches down to 1520,
  // so the point (540, 1200) used below hits the list alone.
  card.Rect().SetFixed({0.5f, 1}, {800, 200}, {0, -300});
  Node& panel = Target("Panel", nullptr, false);
  panel.Rect().SetFixed({0.5f, 0}, {1080, 600}, {0, 300});
  Node& inner = Target("Inner", &panel, false);  // a scroll view of its own inside the panel
  auto& innerScroll = inner.AddComponent<ScrollRecorder>();
  inner.Rect().SetFixed({0.5f, 0.5f}, {400, 200});

  // The card handles presses but not the wheel, so a turn over it has to pass up to the list. The
  // point on the panel lies left of the inner view, which spans x 340 to 740.
  const Vec2 onCard = CentreOf(card), onList{540, 1200}, onPanel{100, 300}, onInner = CentreOf(inner);
  input().Scroll(onCard, {0, -2});
  input().Scroll(onList, {0.5f, 1});
  ASSERT_EQ(scroll.turns.size(), 2u);
  EXPECT_EQ(scroll.turns[0].position, onCard);
  EXPECT_EQ(scroll.turns[0].scrollDelta, (Vec2{0, -2}));
  EXPECT_EQ(scroll.turns[1].scrollDelta, (Vec2{0.5f, 1}));
  EXPECT_TRUE(log.empty()) << "a turn is no press";
  input().Scroll(onPanel, {0, 1});  // covered by a graphic with no scroll handler above it
  EXPECT_EQ(scroll.turns.size(), 2u);
  // The inner view takes this turn for itself, and the list behind the panel must not see it too.
  input().Scroll(onInner, {0, 3});
  EXPECT_EQ(scroll.turns.size(), 2u);
  ASSERT_EQ(innerScroll.turns.size(), 1u);
  EXPECT_EQ(innerScroll.turns[0].scrollDelta.y, 3);
  // From the platform: window pixels through the letterbox, notches as reported.
  PlatformEvent wheel;
  wheel.type = PlatformEvent::Type::Wheel;
  wheel.x = 500;
  wheel.y = 300;
  // Pixel (500, 300) becomes x = (500 - 230) / 0.5 = 540 and y = 1920 - 300 / 0.5 = 1320, above
  // the panel and below the card. The notches are not scaled with the window.
  wheel.dy = -1.5f;
  input().HandleEvent(wheel, 1000, 960);
  ASSERT_EQ(scroll.turns.size(), 3u);
  EXPECT_FLOAT_EQ(scroll.turns[2].position.x, 540);
  EXPECT_FLOAT_EQ(scroll.turns[2].position.y, 1320);
  EXPECT_FLOAT_EQ(scroll.turns[2].scrollDelta.y, -1.5f);
}

TEST_F(Input, KeysReachTheirListeners) {
  std::vector<KeyEvent> keys;
  auto sub = input().OnKey.Attach([&](const KeyEvent& e) { keys.push_back(e); });
  PlatformEvent e;
  e.type = PlatformEvent::Type::KeyDown;
  e.key = 'z';
  e.mods = 0x40;  // ctrl
  input().HandleEvent(e, 540, 960);
  e.type = PlatformEvent::Type::KeyUp;
  input().HandleEvent(e, 540, 960);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_TRUE(keys[0].down);
  EXPECT_EQ(keys[0].key, 'z');
  EXPECT_EQ(keys[0].mods, 0x40);
  EXPECT_FALSE(keys[1].down);
}

// A phone's back button reaches every listener as Escape, down and up.
TEST_F(Input, TheBackButtonArrivesAsEscape) {
  // The engine has its own names for these keys. The assertion stops the build if their values
  // ever part from SDL's, which platform events carry.
  static_assert(KEY_ESCAPE == SDLK_ESCAPE && KEY_BACK == SDLK_AC_BACK);
  std::vector<KeyEvent> keys;
  auto sub = input().OnKey.Attach([&](const KeyEvent& e) { keys.push_back(e); });
  PlatformEvent e;
  e.type = PlatformEvent::Type::KeyDown;
  e.key = SDLK_AC_BACK;
  input().HandleEvent(e, 540, 960);
  e.type = PlatformEvent::Type::KeyUp;
  input().HandleEvent(e, 540, 960);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, SDLK_ESCAPE);
  EXPECT_TRUE(keys[0].down);
  EXPECT_EQ(keys[1].key, SDLK_ESCAPE);
  EXPECT_FALSE(keys[1].down);
}

TEST_F(Input, AnExceptionInAHandlerIsContained) {
  // Overrides the press only; Tap sends the release as well, so the system also has to stay usable
  // after the throw.
  struct Throwing : Component, IPointerHandler {
    void OnPointerDown(const PointerEventData&) override { throw std::runtime_error("boom"); }
  };
  Node& node = Target("Bad", nullptr, false);
  node.AddComponent<Throwing>();
  EXPECT_NO_THROW(Tap());
}

}  // namespace
