// The rate-us screen through taps on its stars, send and close buttons, with the review
// stand-in behind it: each star count's route, review errors, the feedback form.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "engine/input/input_system.h"
#include "engine/scene/timer_queue.h"
#include "flow/config/config.h"
#include "flow/ui_controller.h"
#include "localization/localization_manager.h"
#include "monetisation/rate_prefabs.h"
#include "platform/review/desktop_in_app_review.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using namespace Lumivar;
using Record = DesktopInAppReview::Record;

class RateViewTest : public PresentationTest::SceneFixture {
 protected:
  RateViewTest() {
    scene.CreateNode("Localization")
        .AddComponent<LocalizationManager>(LoadLocalizationAssets(LUMIVAR_ASSETS_DIR), "en")
        .Initialize();
    Engine::Node& canvas = scene.CreateNode("Canvas");
    canvas.Rect().SetStretch();
    // A bare state beside the rate screen, which gives closing a screen to return to.
    finish = &canvas.AddChild("Finish").AddComponent<UIState>(UIViews::Finish);
    view = &Prefabs::CreateRateView(canvas);
    view->SetReviewService(review);
    controller = &scene.CreateNode("UI").AddComponent<UIController>();
    controller->initialState = UIViews::Finish;
    controller->Initialize();
    Frame();
    // Finish is made current first and Rate is entered from it. The tests that close the screen
    // rely on this order, as they expect to land on finish again.
    controller->SetDefaultState();
    controller->ChangeState(UIViews::Rate);
    RunUntil(Now() + 0.3);
  }
  ~RateViewTest() override { LocalizationManager::ResetShared(); }

  // Lets the service answer and the screen see each answer.
  void Settle() {
    // Waits on both sides, because the answer to a request leads the view on to a launch with an
    // answer of its own. The limit of 600 frames turns a review that doesn't end into a failed
    // check instead of a hang.
    for (int i = 0; i < 600 && (review.PendingCount() > 0 || view->IsReviewRunning()); ++i) Frame();
    Frames(4);
  }
  Engine::Node& Star(int index) { return *view->starButtons[index]->GetNode(); }
  bool Active(Engine::Handle<Engine::Node>& node) { return node->ActiveSelf(); }

  // Built before the constructor body runs, so SetReviewService can take it there. It draws on the
  // timer queue of the scene, which belongs to the base class and so outlives it.
  DesktopInAppReview review{Engine::TimerQueue::Of(scene)};
  UIState* finish = nullptr;
  UIRateView* view = nullptr;
  UIController* controller = nullptr;
};

TEST_F(RateViewTest, EntersOnTheStarsWithNoneLit) {
  EXPECT_EQ(controller->CurrentState(), view);
  EXPECT_TRUE(Active(view->rateUsView));
  EXPECT_FALSE(Active(view->feedbackView));
  EXPECT_FALSE(Active(view->thanksView));
  EXPECT_EQ(view->LitStars(), 0);
  EXPECT_EQ(view->starButtons[0]->targetImage->sprite->Name(), "icon_star_empty");
}

TEST_F(RateViewTest, EachStarCountTakesItsRoute) {
  // Pins the threshold, since the total of two shown reviews at the end holds only for four: stars
  // four and five pass it.
  ASSERT_EQ(Config::MIN_START_TO_RATE_STORE, 4);
  for (int index = 0; index < 5; ++index) {
    SCOPED_TRACE(testing::Message() << "star " << index + 1);
    // After one to three stars the controller is still on Rate with the feedback form open. The
    // detour through finish makes the next change a real entry, back on the stars.
    controller->ChangeState(finish);
    controller->ChangeState(UIViews::Rate);
    RunUntil(Now() + 0.3);
    // The records pile up over the rounds, so each round compares with the count it started from.
    const std::size_t recordsBefore = review.Records().size();
    Tap(Star(index));
    EXPECT_EQ(view->LitStars(), index + 1);
    // A tap lights the star and those before it: index 2 gives on, on, on, off, off.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(view->starButtons[i]->IsOn(), i <= index);
    EXPECT_EQ(view->starButtons[index]->targetImage->sprite->Name(), "icon_star");
    Settle();
    const auto records = review.Records();
    if (index + 1 >= Config::MIN_START_TO_RATE_STORE) {
      ASSERT_EQ(records.size(), recordsBefore + 2) << "the flow was requested and launched";
      EXPECT_EQ(records[recordsBefore].kind, Record::Kind::Request);
      EXPECT_EQ(records[recordsBefore + 1].kind, Record::Kind::Launch);
      // The launch has to carry the ticket that its own request was given.
      EXPECT_EQ(records[recordsBefore + 1].ticket, records[recordsBefore].ticket);
      EXPECT_EQ(controller->CurrentState(), finish) << "a successful review closes the screen";
    } else {
      EXPECT_EQ(records.size(), recordsBefore) << "no review below four stars";
      EXPECT_FALSE(Active(view->rateUsView));
      EXPECT_TRUE(Active(view->feedbackView));
      EXPECT_EQ(controller->CurrentState(), view);
    }
  }
  EXPECT_EQ(review.ShownCount(), 2);
}

TEST_F(RateViewTest, ReviewErrorsLeaveTheScreenOpenAndCloseStillReturns) {
  // One case for each step that can fail: the request, or the launch after a request that went
  // well.
  const struct {
    bool failRequest;
    ReviewError error;
  } cases[] = {{true, ReviewError::ServiceUnavailable}, {false, ReviewError::LaunchFailed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.error));
    controller->ChangeState(finish);
    controller->ChangeState(UIViews::Rate);
    RunUntil(Now() + 0.3);
    // Set before the tap, because the tap is what starts the request.
    if (c.failRequest)
      review.FailNextRequest(c.error);
    else
      review.FailNextLaunch(c.error);
    // Five stars, so the route leads to the review and not to the feedback form.
    Tap(Star(4));
    Settle();
    EXPECT_EQ(controller->CurrentState(), view);
    EXPECT_EQ(view->LitStars(), 5);
    EXPECT_FALSE(view->IsReviewRunning());
    EXPECT_TRUE(log.Contains(ToString(c.error))) << "the error is logged by name";
    Tap(*view->closeButton->GetNode());
    EXPECT_EQ(controller->CurrentState(), finish);
  }
  EXPECT_EQ(review.ShownCount(), 0);
}

TEST_F(RateViewTest, ClosingDuringTheReviewIgnoresItsLateAnswer) {
  // With a delay of 0.5 the answer is still pending when the close button is tapped, and the wait
  // of 0.6 below runs past it.
  DesktopInAppReview slow(Engine::TimerQueue::Of(scene), 0.5);
  view->SetReviewService(slow);
  Tap(Star(3));
  EXPECT_TRUE(view->IsReviewRunning());
  Tap(*view->closeButton->GetNode());
  EXPECT_EQ(controller->CurrentState(), finish);
  RunUntil(Now() + 0.6);
  EXPECT_EQ(slow.PendingCount(), 0u);
  EXPECT_FALSE(view->IsReviewRunning());
  EXPECT_EQ(controller->CurrentState(), finish) << "the abandoned review changes no screen";
}

TEST_F(RateViewTest, FeedbackFormTakesTextAndEndsWithThanks) {
  // The second star makes two, under the threshold, so the form opens.
  Tap(Star(1));
  ASSERT_TRUE(Active(view->feedbackView));
  FeedbackInputField& field = *view->feedbackInputField.Get();
  Engine::Node& placeholder = *field.placeholder->GetNode();
  EXPECT_TRUE(placeholder.ActiveSelf());
  Tap(*field.GetNode());
  EXPECT_TRUE(field.IsFocused());
  auto& input = scene.System<Engine::InputSystem>();
  // Hands a key press straight to the input system, which passes it on to the focused field.
  auto press = [&](std::int32_t code, std::uint16_t mods = 0) {
    Engine::PlatformEvent key;
    key.type = Engine::PlatformEvent::Type::KeyDown;
    key.key = code;
    key.mods = mods;
    input.HandleEvent(key, 1080, 1920);
  };
  // The key code is that of the small letter and the shift modifier makes it a capital, as on a
  // real keyboard.
  press('m', KMOD_LSHIFT);
  for (char c : std::string("ore levels")) press(c);
  // Takes the last letter off again: "More levels" becomes "More level".
  press(SDLK_BACKSPACE);
  EXPECT_EQ(field.Text(), "More level");
  press(SDLK_RETURN);
  EXPECT_FALSE(field.IsFocused());
  press('x');
  EXPECT_EQ(field.Text(), "More level") << "typing ends with return";
  EXPECT_FALSE(placeholder.ActiveSelf());

  Tap(*view->feedbackSendButton->GetNode());
  EXPECT_FALSE(Active(view->feedbackView));
  EXPECT_TRUE(Active(view->thanksView));
  // Sending feedback must not touch the review service.
  EXPECT_TRUE(review.Records().empty());
  RunUntil(Now() + 5);
  EXPECT_EQ(controller->CurrentState(), view) << "the thank-you panel stays until closed";
  Tap(*view->closeButton->GetNode());
  EXPECT_EQ(controller->CurrentState(), finish);

  // The next visit starts over on the stars with an empty form.
  controller->ChangeState(UIViews::Rate);
  // The view and its field are the same objects as before, so the empty text shows that entering
  // resets them.
  EXPECT_TRUE(Active(view->rateUsView));
  EXPECT_FALSE(Active(view->thanksView));
  EXPECT_EQ(field.Text(), "");
}

}  // namespace
