/*
 * Drives the debug panel through real input events and frames, with preferences held in memory.
 * Build assembles the node tree and initializes the view; Frame, TapCorner and Key then play the
 * user. The chosen server travels through the preferences, so tests store it before Build and read
 * it back after clicks. Expectations on access compare with ACCESS_ENABLED, which lets the same
 * test hold in builds with and without the panel.
 */
#include "flow/debug_view.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/preferences.h"
#include "engine/input/input_system.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "flow/config/constants.h"
#include "tests/support/log_capture.h"

namespace {

using namespace Lumivar;
using Server = DebugView::DebugServer;

// The panel as the game builds it: hidden, with its server text, an opening button and a
// hidden tap area in the top-left corner of the canvas.
class DebugViewTest : public ::testing::Test {
 protected:
  // Can run more than once in a test: each call adds new nodes to the same scene and points view
  // at the newest panel.
  void Build() {
    Engine::Node& area = scene.CreateNode("DebugTapArea");
    area.Rect().SetFixed({0, 1}, {160, 160}, {80, -80});
    // The area has an image but in a clear colour, and its button has no transition, so nothing on
    // screen gives it away.
    area.AddComponent<Engine::Image>().color = Engine::Color::Clear();
    auto& tapButton = area.AddComponent<Engine::Button>();
    tapButton.transition = Engine::Button::Transition::None;

    Engine::Node& panel = scene.CreateNode("Debug");
    panel.Rect().SetStretch();
    view = &panel.AddComponent<DebugView>(preferences);
    view->SetShownImmediately(false);
    Engine::Node& text = scene.CreateNode("Server", &panel);
    view->currentServerText = Engine::HandleOf(text.AddComponent<Engine::Text>());
    Engine::Node& open = scene.CreateNode("Open");
    view->openMenuButton = open.GetHandle();
    view->hiddenTapArea = Engine::HandleOf(tapButton);
    // Comes last, after the text, button and tap area handles have been assigned to the view.
    view->Initialize(nullptr, nullptr, nullptr);
  }
  std::string ServerText() { return view->currentServerText->text; }
  // Builds on the scene's current time, so successive calls add up, and moves scaled and unscaled
  // time alike.
  void Frame(double seconds) {
    Engine::FrameTime time = scene.Time();
    ++time.frameCount;
    time.deltaTime = static_cast<float>(seconds);
    time.unscaledDeltaTime = time.deltaTime;
    time.time += seconds;
    time.unscaledTime += seconds;
    scene.RunFrame(time);
  }
  // The area is 160 units square in the top-left corner. On a canvas 1920 units high it covers x 0
  // to 160 and y 1760 to 1920, which contains this point.
  void TapCorner() {
    auto& input = scene.System<Engine::InputSystem>();
    input.PointerDown({40, 1880});
    input.PointerUp({40, 1880});
  }
  void Key(std::int32_t key) {
    Engine::PlatformEvent event;
    event.type = Engine::PlatformEvent::Type::KeyDown;
    event.key = key;
    scene.System<Engine::InputSystem>().HandleEvent(event, 540, 960);
  }

  Engine::Scene scene;
  Engine::MemoryPreferences preferences;
  DebugView* view = nullptr;
};

TEST_F(DebugViewTest, ShowsTheStoredServerAndHidesItsOpeningButton) {
  struct Case {
    const char* name;
    // No value means that the key is absent, which is different from a stored 0.
    std::optional<std::int64_t> stored;
    const char* expected;
    bool warned;
  } cases[] = {
      {"nothing stored", std::nullopt, "Production", false},
      {"a QA server", 2, "Qa2", false},
      {"the last server", 5, "Dev2", false},
      {"a number from a newer build", 9, "Production", true},
      {"a negative number", -1, "Production", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::LogCapture log;
    // The preferences are shared by all cases, so the previous case's server has to go first.
    preferences.DeleteAll();
    if (c.stored) preferences.SetInt(Constants::DEBUG_DEV_SERVER_KEY, *c.stored);
    Build();
    EXPECT_EQ(ServerText(), c.expected);
    EXPECT_FALSE(view->openMenuButton->ActiveSelf());
    EXPECT_EQ(log.Contains("not a known server"), c.warned);
    // The fallback -7 occurs in no case, so a missing key can be told from any stored number,
    // including -1.
    EXPECT_EQ(preferences.GetInt(Constants::DEBUG_DEV_SERVER_KEY, -7), c.stored.value_or(-7))
        << "reading never rewrites what is stored";
  }
}

TEST_F(DebugViewTest, ChosenServerIsStoredAndFlushedAtOnce) {
  // Only the difference counts: SetServer has to save exactly once, without waiting for a later
  // flush.
  const int saves = preferences.SaveCount();
  DebugView::SetServer(preferences, Server::Staging1);
  EXPECT_EQ(preferences.GetInt(Constants::DEBUG_DEV_SERVER_KEY), 3);
  EXPECT_EQ(preferences.SaveCount(), saves + 1);
  EXPECT_EQ(DebugView::Server(preferences), Server::Staging1);
}

TEST_F(DebugViewTest, ServerButtonStepsThroughTheServersAndWrapsAround) {
  // Two clicks go from Dev1 to Dev2, the last server with number 5, and then round to Production
  // with number 0.
  DebugView::SetServer(preferences, Server::Dev1);
  Build();
  view->OnNextServerClicked();
  EXPECT_EQ(ServerText(), "Dev2");
  view->OnNextServerClicked();
  EXPECT_EQ(ServerText(), "Production");
  // With -1 as the fallback, a result of 0 proves that Production was really written.
  EXPECT_EQ(preferences.GetInt(Constants::DEBUG_DEV_SERVER_KEY, -1), 0);
}

TEST_F(DebugViewTest, DevelopmentBuildsReachThePanelByKeyAndHiddenTapsOnly) {
  Build();
  Frame(0.1);
  Key(DebugView::KEY_F12);
  EXPECT_EQ(view->IsShown(), DebugView::ACCESS_ENABLED);
  // Either key toggles. Where access is disabled the panel never opened, so the expectation holds
  // there too.
  Key(DebugView::KEY_BACKQUOTE);
  EXPECT_FALSE(view->IsShown()) << "the same keys close it";
  Key('a');
  EXPECT_FALSE(view->IsShown());

  // Two taps, a pause, then three quick ones.
  TapCorner();
  Frame(0.2);
  TapCorner();
  // The taps so far come at 0, 0.2 and 2.2 s, too far apart to count as three. The tap at 2.2 s
  // then starts a new run with those at 2.4 and 2.6 s, which lie within 0.4 s and open the panel.
  Frame(2.0);
  TapCorner();
  EXPECT_FALSE(view->IsShown()) << "taps spread over more than the window do not add up";
  Frame(0.2);
  TapCorner();
  Frame(0.2);
  TapCorner();
  EXPECT_EQ(view->IsShown(), DebugView::ACCESS_ENABLED);
  EXPECT_EQ(view->hiddenTapArea->GetNode()->ActiveSelf(), DebugView::ACCESS_ENABLED)
      << "release builds switch the hidden tap area off";
}

}  // namespace
