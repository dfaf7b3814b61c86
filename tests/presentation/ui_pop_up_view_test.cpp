/*
 * Follows the message pop-up from a localization key to translated text on screen, and on to its
 * automatic hide. The fixture builds the view and runs one frame, so each test starts from a
 * hidden view that the scene has already updated. Show starts both the fade and the hide timer,
 * which is why the tests note the time just before calling it and then run frames up to each
 * deadline. The last test sends a tap through the input system to see who receives it.
 */
#include "presentation/ui_pop_up_view.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "flow/config/constants.h"
#include "presentation/result_prefabs.h"
#include "tests/presentation/localized_fixture.h"

namespace {

using namespace Lumivar;

class PopUp : public PresentationTest::LocalizedFixture {
 protected:
  PopUp() : view(Prefabs::CreatePopUpView(scene.Root())) { Frame(); }
  float Alpha() { return view.CanvasGroup()->alpha; }
  std::string Message() { return view.messageText->text; }
  UIPopUpView& view;
};

TEST_F(PopUp, ShowsTheTranslationAndHidesAfterFiveSeconds) {
  EXPECT_EQ(Alpha(), 0) << "built hidden";
  EXPECT_FALSE(view.IsShown()) << "built hidden";
  const double start = Now();
  view.Show(Constants::NO_INTERNET_KEY);
  EXPECT_EQ(view.lastKey, "noInternet");
  EXPECT_EQ(Message(), "No internet connection. Please try again later.");
  EXPECT_TRUE(view.CanvasGroup()->interactable);
  RunUntil(start + 0.25 + 2 * STEP);
  EXPECT_EQ(Alpha(), 1);
  // The five seconds count from the call to Show, not from the end of the fade-in. Hiding begins
  // at 5 s and its own fade ends at 5.25 s.
  RunUntil(start + 5 - STEP);
  EXPECT_TRUE(view.IsShown()) << "still up just before five seconds";
  RunUntil(start + 5 + STEP);
  EXPECT_FALSE(view.IsShown());
  EXPECT_FALSE(view.CanvasGroup()->blocksRaycasts) << "stops taking taps as it starts hiding";
  RunUntil(start + 5.25 + 2 * STEP);
  EXPECT_EQ(Alpha(), 0);
}

// Each Show sets a hide of its own and does not postpone an earlier one. The second message, shown
// at 2 s, is therefore up for only three seconds, and its own hide falls due at 7 s.
TEST_F(PopUp, ASecondMessageReplacesTheTextAndTheFirstCallStillHidesIt) {
  const double start = Now();
  view.Show("noInternet");
  RunUntil(start + 2);
  view.Show("rewardedVideoNotAvailable");
  EXPECT_EQ(Message(), "The video is not available right now.");
  EXPECT_EQ(view.lastKey, "rewardedVideoNotAvailable");
  RunUntil(start + 5 + STEP);
  EXPECT_FALSE(view.IsShown()) << "hidden five seconds after the first call";
  RunUntil(start + 6.5);
  // The second call's own hide lands on a view already hidden: nothing reappears.
  RunUntil(start + 7 + STEP);
  EXPECT_FALSE(view.IsShown());
  EXPECT_EQ(Alpha(), 0);
}

TEST_F(PopUp, AutoHideTimeIsTheViewsOwn) {
  view.autoHideTime = 1;
  const double start = Now();
  view.Show("rewardedVideoNotReceived");
  RunUntil(start + 1 - STEP);
  EXPECT_TRUE(view.IsShown());
  RunUntil(start + 1 + STEP);
  EXPECT_FALSE(view.IsShown());
}

TEST_F(PopUp, TapsOnTheCardReachWhatLiesUnderIt) {
  // A flask of the top row under the card stays playable while the message shows.
  Engine::Node& under = scene.CreateNode("Under");
  // Covers the whole scene with a transparent button, so the card lies over it wherever the layout
  // puts the card.
  under.Rect().SetStretch();
  under.AddComponent<Engine::Image>().color = Engine::Color::Clear();
  auto& button = under.AddComponent<Engine::Button>();
  int clicks = 0;
  auto click = button.onClick.Attach([&] { ++clicks; });
  // The pop-up was created first, so the new node would otherwise lie above it and catch the tap
  // whatever the card does.
  view.GetNode()->SetAsLastSibling();
  Frame();
  view.Show(Constants::NO_INTERNET_KEY);
  RunUntil(Now() + 0.5);
  ASSERT_TRUE(view.IsShown());
  Engine::Node& card = *view.GetNode()->Find("Panel");
  // Asks for the handler before tapping, so a failure shows whether the card blocked the point or
  // the click itself went wrong.
  EXPECT_EQ(scene.System<Engine::InputSystem>().HandlerAt(CentreOf(card)), &button);
  Tap(card);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(view.IsShown()) << "the message stays for its time";
}

}  // namespace
