// The tutorial on the standard board with the shipped lessons and the real standard levels
// controller, played through window taps (the headless platform's events, the input system):
// the hints of each step, the hold on the second flask of the first lesson, and where the
// steps go once a lesson is won or the tutorial is over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/frame_loop.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/render/canvas_scaler.h"
#include "engine/render/headless_platform.h"
#include "flow/standart_levels_controller.h"
#include "localization/localization_manager.h"
#include "localization/text_keys.h"
#include "presentation/board/board_prefabs.h"
#include "presentation/board/tutorial_pointer.h"
#include "presentation/ui_resources.h"
#include "puzzle/level_preset.h"
#include "sound/sound_controller.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using namespace Lumivar;
using Engine::Node;

// Reads through the static LocalizationManager, so it answers in the language the fixture was
// built with and must be called inside a test, after the constructor has initialised it.
std::string Translated(const char* key) { return LocalizationManager::GetTranslate(key); }

// The index is zero-based and goes straight into the file name: 0 reads levels/tutorial_0.json. It
// also runs as a default argument of the fixture's constructor, before any member exists, so it
// may depend on nothing but the files.
LevelPreset ShippedLesson(int index) {
  std::ifstream in(std::filesystem::path(LUMIVAR_ASSETS_DIR) / "levels" /
                   ("tutorial_" + std::to_string(index) + ".json"));
  std::stringstream text;
  text << in.rdbuf();
  return LevelPresetFromJson(text.str());
}

// Two authored levels after the tutorial: three flasks, then four.
constexpr const char* AUTHORED =
    R"([{"segments":[{"colorId":3,"size":2}],"maxSegmentsCount":4},{"segments":[{"colorId":3,"size":2}],"maxSegmentsCount":4},{"segments":[],"maxSegmentsCount":4}])"
    "\n"
    R"([{"segments":[{"colorId":4,"size":1}],"maxSegmentsCount":4},{"segments":[{"colorId":4,"size":3}],"maxSegmentsCount":4},{"segments":[],"maxSegmentsCount":4},{"segments":[],"maxSegmentsCount":4}])";

// Control runs from an injected window tap through the frame loop and the input system to the
// board, and from there to the levels controller. The tests then read the flask views and the
// nodes under the board's Tutorial node, so they check what is shown rather than how a step works
// inside.
class StandartTutorialTest : public PresentationTest::SceneFixture {
 protected:
  // The shipped lessons and texts.
  explicit StandartTutorialTest(std::vector<LevelPreset> lessons = {ShippedLesson(0), ShippedLesson(1)},
                                int width = 360, int height = 640, const char* language = "en")
      : platform(width, height), loop(scene, platform, clock) {
    // The tests read nodes, not pixels, so frames run without drawing; a test that wants a picture
    // has to call Render itself, as Shoot does.
    platform.drawEveryFrame = false;
    scene.CreateNode("Localization")
        .AddComponent<LocalizationManager>(LoadLocalizationAssets(LUMIVAR_ASSETS_DIR), language)
        .Initialize();
    scene.CreateNode("Resources").AddComponent<UIResources>();
    levels = &scene.CreateNode("Levels").AddComponent<StandartLevelsController>(preferences, std::move(lessons));
    // The lessons handed to the controller come first and these authored levels follow them, so
    // two lessons have to be won before the first authored level loads.
    levels->Initialize(std::make_shared<DefaultLevelProvider>(AUTHORED));
    board = &Prefabs::CreateStandartBoard(scene.Root());
    board->Initialize(*levels);
    finishedSubscription = board->OnLevelFinished.Attach([this] { ++finished; });
    // The loop only announces platform events. This handler passes them on to the scene's input
    // system with the window size, and without it an injected tap would reach no flask.
    input = loop.OnPlatformEvent.Attach([this](const Engine::PlatformEvent& event) {
      scene.System<Engine::InputSystem>().HandleEvent(event, platform.Width(), platform.Height());
    });
  }
  // Both are process-wide, so an instance left behind here would be seen by the next test in the
  // same run.
  ~StandartTutorialTest() override {
    LocalizationManager::ResetShared();
    SoundController::ResetShared();
  }

  // Kept out of the constructor so that a test can still choose the board's entry animation before
  // Enter plays it.
  void Start() {
    board->Enter();
    loop.RunFrames(1);
  }
  // Looks the view up afresh on each call, because the board can replace its views when it is
  // entered again or gets another flask. An index past the end throws instead of reading a stray
  // pointer.
  UIFlask& View(int index) { return *board->FlaskViews().at(static_cast<std::size_t>(index)); }
  // A press and release on the flask where the window shows it, then one frame.
  void TapFlask(int index) {
    // The flask's centre is in canvas units and the tap in window pixels. Fitting the scaler to
    // the current window makes the same helper work at 360x640 and at 720x1280.
    const auto scaler = Engine::CanvasScaler::Fit(platform.Width(), platform.Height());
    const Engine::Point pixel = scaler.ToScreen(CentreOf(*View(index).GetNode()));
    platform.InjectTap(pixel.x, pixel.y);
    loop.RunFrames(1);
  }
  // Returns at once when nothing is pouring. The limit of 600 frames turns a pour that never ends
  // into a failed check later in the test instead of a hang.
  void WaitForPours() {
    for (int i = 0; i < 600 && board->AnimationFlasksCount() > 0; ++i) loop.RunFrames(1);
  }
  // The result of Find is dereferenced unchecked, so the path must name a node that exists, even
  // if it is hidden at the time.
  Node& Step(const char* path) { return *scene.Find(std::string("StandartBoard/Tutorial/") + path); }
  // Asks for the whole chain of parents, so a hint also counts as hidden when only the level node
  // above it was switched off.
  bool Shows(const char* path) { return Step(path).ActiveInHierarchy(); }
  // How far from the flask view the hand touches (the tap ring marks the touch; the hand bobs
  // away from it and back).
  float HandOff(const char* finger, int flask) {
    Node& hand = *Step(finger).Find("Hand");
    const auto& pointer = *hand.GetComponent<TutorialPointer>();
    // The pointer's offset is in the flask's own space. Taking it through the flask's transform
    // gives the touch point where the flask is now, with its present scale, which is what the test
    // of the growing board relies on.
    const Engine::Vec2 touch = View(flask).GetNode()->Rect().LocalToWorld().Apply(pointer.offset);
    // The hand swings around the touch point, so it gets a loose limit, its bob distance plus a
    // fifth. The ring does not swing, and its distance is the exact figure returned to the caller.
    EXPECT_LE(Distance(hand.Rect().Position(), touch), pointer.bobDistance * 1.2f) << finger;
    return Distance(pointer.ring->GetNode()->Rect().Position(), touch);
  }
  std::string Caption() { return board->TutorialText(); }
  // No active step reads as "none", so a test can compare names without checking for null first.
  std::string StepName() { return board->ActiveTutorial() ? board->ActiveTutorial()->TypeName() : "none"; }
  // Wins through the controller without a single pour, which reaches a later lesson quickly. The
  // order matters: the level is completed before the next one is loaded, and the frame after that
  // lets the board catch up.
  void WinAndGoOn() {
    levels->CompleteCurrentLevel();
    levels->LoadNextLevel();
    loop.RunFrames(1);
  }

  // Held in memory and new for each test, so no progress is carried over and the first lesson is
  // the one that loads.
  Engine::MemoryPreferences preferences;
  // The loop is constructed from the platform and the clock, so both have to be declared before
  // it.
  Engine::HeadlessPlatform platform;
  Engine::ManualMonotonicClock clock;
  Engine::FrameLoop loop;
  StandartLevelsController* levels = nullptr;
  UIStandartGameTypeView* board = nullptr;
  int finished = 0;
  // Declared last and therefore destroyed first: the callbacks let go while the loop, the platform
  // and the counter they use still exist.
  Common::Subscription finishedSubscription, input;
};

TEST_F(StandartTutorialTest, TheFirstLessonPointsAtTheFirstFlaskAndHoldsTheSecond) {
  Start();
  EXPECT_EQ(StepName(), "StandartTutorialLevel1");
  EXPECT_TRUE(Shows("Level 1/Finger 1"));
  EXPECT_FALSE(Shows("Level 1/Finger 2"));
  EXPECT_FALSE(Shows("Level 1/Text"));
  EXPECT_EQ(Caption(), Translated(TextKeys::TUTORIAL_PICK_TEXT));
  EXPECT_EQ(View(0).AffectsCount(), 0);
  // The count stands for whatever currently occupies a flask: the tutorial's hold adds one, and so
  // does a pour on its way in.
  EXPECT_EQ(View(1).AffectsCount(), 1) << "the second flask is held";
  EXPECT_LT(HandOff("Level 1/Finger 1", 0), 1) << "the hand touches the first flask";
}

TEST_F(StandartTutorialTest, TheHandFollowsItsFlaskAsTheBoardGrowsIn) {
  // Has to come before Start, since Enter is what plays the animation.
  board->SetAnimationTypeAsSwitchModes();
  Start();
  for (int frame = 0; frame < 30; ++frame) {
    loop.RunFrames(1);
    // The board's animation moves after the hand in a frame: at most one frame behind.
    ASSERT_LT(HandOff("Level 1/Finger 1", 0), 12) << "frame " << frame;
  }
  EXPECT_LT(HandOff("Level 1/Finger 1", 0), 1) << "on the flask once the board is in";
}

TEST_F(StandartTutorialTest, AFirstTapOnTheFirstFlaskRaisesItAndMovesTheFinger) {
  Start();
  TapFlask(0);
  EXPECT_EQ(board->SelectedFlask(), &View(0));
  EXPECT_FALSE(Shows("Level 1/Finger 1"));
  EXPECT_TRUE(Shows("Level 1/Finger 2"));
  EXPECT_EQ(Caption(), Translated(TextKeys::TUTORIAL_POUR_TEXT));
  EXPECT_EQ(View(1).AffectsCount(), 0) << "the hold is released";
  // The switch of hints is checked right after the tap, but positions only after half a second,
  // when the movement has had time to settle.
  loop.RunFor(0.5);
  EXPECT_LT(HandOff("Level 1/Finger 2", 1), 1);
  const float tailX = Step("Level 1/Text/Point").Rect().Position().x;
  EXPECT_NEAR(tailX, View(1).GetNode()->Rect().Position().x, 1) << "the caption points at the second flask";
}

// The held flask cannot be picked first; the tap releases it, but the right move is still to
// pick up the first flask, so the hand stays there.
TEST_F(StandartTutorialTest, AFirstTapOnTheHeldSecondFlaskReleasesItAndTheHandStaysOnTheRightMove) {
  Start();
  // One tap does two things: it fails to pick the held flask and it ends the hold. That is why the
  // same tap repeated below succeeds.
  TapFlask(1);
  EXPECT_EQ(board->SelectedFlask(), nullptr) << "held: it cannot be picked first";
  EXPECT_EQ(View(1).AffectsCount(), 0);
  EXPECT_TRUE(Shows("Level 1/Finger 1"));
  EXPECT_FALSE(Shows("Level 1/Finger 2"));
  EXPECT_EQ(Caption(), Translated(TextKeys::TUTORIAL_PICK_TEXT));
  EXPECT_LT(HandOff("Level 1/Finger 1", 0), 1);
  TapFlask(1);
  ASSERT_EQ(board->SelectedFlask(), &View(1)) << "released: the next tap picks it";
  // Lifted, it has one place to go: the first flask.
  EXPECT_EQ(Caption(), Translated(TextKeys::TUTORIAL_POUR_TEXT));
  // With the second flask lifted the roles are reversed, and Finger 2 points at flask 0. The
  // finger belongs to the pouring half of the move, not to a fixed flask.
  EXPECT_EQ(board->ActiveTutorial()->PointedFlask(), 0u);
  loop.RunFor(0.5);
  EXPECT_LT(HandOff("Level 1/Finger 2", 0), 1);
}

// The lesson takes two pours from the first flask: after the first, the hand goes back to the
// first flask (pick it up again), not to the one that just received.
TEST_F(StandartTutorialTest, AfterEachPourTheHandGoesToTheNextRightMove) {
  Start();
  for (int pour = 0; pour < 2; ++pour) {
    SCOPED_TRACE("pour " + std::to_string(pour + 1));
    ASSERT_EQ(board->ActiveTutorial()->PointedFlask(), 0u);
    EXPECT_TRUE(Shows("Level 1/Finger 1"));
    EXPECT_FALSE(Shows("Level 1/Finger 2"));
    EXPECT_EQ(Caption(), Translated(TextKeys::TUTORIAL_PICK_TEXT));
    EXPECT_LT(HandOff("Level 1/Finger 1", 0), 1);
    TapFlask(0);
    EXPECT_EQ(board->ActiveTutorial()->PointedFlask(), 1u);
    EXPECT_TRUE(Shows("Level 1/Finger 2"));
    EXPECT_EQ(Caption(), Translated(TextKeys::TUTORIAL_POUR_TEXT));
    loop.RunFor(0.5);
    EXPECT_LT(HandOff("Level 1/Finger 2", 1), 1);
    TapFlask(1);
    // The second pour wins the lesson, so the checks for a hand coming back between pours no
    // longer apply; the end state is checked after the loop.
    if (pour == 1) break;
    ASSERT_GT(board->AnimationFlasksCount(), 0);
    EXPECT_EQ(board->ActiveTutorial()->PointedFlask(), std::nullopt) << "no hand over a flask in the air";
    EXPECT_FALSE(Shows("Level 1/Finger 1"));
    EXPECT_FALSE(Shows("Level 1/Finger 2"));
    WaitForPours();
    loop.RunFrames(1);
  }
  WaitForPours();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(StepName(), "none");
}

// The first lesson's two one-unit runs go over one pour at a time; WAIT lets a pour finish.
constexpr int WAIT = -1;

// One way of playing the first lesson: flask indices in tap order, with WAIT between them where a
// pour must end before the next tap.
struct Lesson {
  const char* name;
  std::vector<int> taps;
};

class TutorialPours : public StandartTutorialTest, public ::testing::WithParamInterface<Lesson> {};

TEST_P(TutorialPours, KeepTheReceiveCountTrueSoTheSolvedEffectPlays) {
  Start();
  std::vector<UIFlask*> completed;
  // The event is static and reports every flask view. The subscription is declared after the
  // vector it fills, so it ends first when the test returns.
  auto sub = UIFlask::OnFlaskCompleted.Attach([&](UIFlask& view) { completed.push_back(&view); });
  for (int tap : GetParam().taps) {
    if (tap == WAIT) {
      WaitForPours();
      continue;
    }
    TapFlask(tap);
    if (board->AnimationFlasksCount() > 0) {
      // Traced for HeldFlaskFirst: the hold makes the sum 1, the tap on flask 1 brings it to 0,
      // the tap on flask 0 lifts it, and the next tap on flask 1 starts a pour and makes it 1
      // again. A hold that was never released would show as 2.
      EXPECT_EQ(View(0).AffectsCount() + View(1).AffectsCount(), 1) << "one pour in, no hold left over";
    }
  }
  WaitForPours();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0], &View(1)) << "the full flask plays the solved effect";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(View(i).AffectsCount(), 0) << "flask " << i;
  EXPECT_EQ(finished, 1);
}

// The three orders end the hold in different ways: by picking the first flask, by tapping the held
// one, and by a pick that is put down and repeated. In the last, the taps 0, 0, 0 lift, lower and
// lift again.
INSTANTIATE_TEST_SUITE_P(Lesson1, TutorialPours,
                         ::testing::Values(Lesson{"PourTwice", {0, 1, WAIT, 0, 1}},
                                           Lesson{"HeldFlaskFirst", {1, 0, 1, WAIT, 0, 1}},
                                           Lesson{"PickLowerPickAgain", {0, 0, 0, 1, WAIT, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StandartTutorialTest, WinningALessonHidesItsStepForGood) {
  Start();
  // The step has to outlive the first pour and be gone as soon as the second has landed, before
  // any next level is loaded.
  for (int i = 0; i < 2; ++i) {
    TapFlask(0);
    TapFlask(1);
    WaitForPours();
    EXPECT_EQ(StepName(), i == 0 ? "StandartTutorialLevel1" : "none");
  }
  ASSERT_EQ(finished, 1);
  EXPECT_EQ(StepName(), "none");
  EXPECT_EQ(Caption(), "");
  for (const char* part : {"Level 1/Finger 1", "Level 1/Finger 2", "Level 1/Text"}) EXPECT_FALSE(Shows(part)) << part;
  TapFlask(0);
  EXPECT_FALSE(Shows("Level 1/Finger 2")) << "a tap on the won board brings nothing back";
}

TEST_F(StandartTutorialTest, TheSecondLessonShowsTheRulesWhateverIsTapped) {
  Start();
  // Brings up Finger 2 of the first lesson, so there is a visible hint that the change of level
  // has to take away.
  TapFlask(0);
  WinAndGoOn();
  EXPECT_EQ(StepName(), "StandartTutorialLevel2");
  EXPECT_EQ(Caption(), Translated(TextKeys::TUTORIAL_RULES_TEXT));
  EXPECT_FALSE(Shows("Level 1/Finger 2")) << "the first lesson's hints went with its level";
  EXPECT_EQ(View(1).AffectsCount(), 0) << "nothing is held";
  TapFlask(0);
  EXPECT_EQ(board->SelectedFlask(), &View(0));
  TapFlask(2);
  EXPECT_EQ(Caption(), Translated(TextKeys::TUTORIAL_RULES_TEXT));
}

TEST_F(StandartTutorialTest, ALevelPastTheTutorialHidesEveryStep) {
  Start();
  WinAndGoOn();
  ASSERT_EQ(StepName(), "StandartTutorialLevel2");
  WinAndGoOn();
  ASSERT_TRUE(levels->IsTutorialCompleted());
  EXPECT_EQ(StepName(), "none");
  EXPECT_EQ(Caption(), "");
  EXPECT_FALSE(Shows("Level 2/Text"));
  EXPECT_EQ(View(1).AffectsCount(), 0);
  // A single tap is enough to pick the second flask here, which shows that no hold came along from
  // the lessons.
  TapFlask(1);
  EXPECT_EQ(board->SelectedFlask(), &View(1));
  EXPECT_EQ(StepName(), "none");
}

TEST_F(StandartTutorialTest, LeavingAndComingBackHoldsTheNewSecondFlaskOnce) {
  Start();
  board->Exit();
  loop.RunFrames(1);
  board->Enter();
  loop.RunFrames(1);
  EXPECT_EQ(StepName(), "StandartTutorialLevel1");
  EXPECT_TRUE(Shows("Level 1/Finger 1"));
  // Exactly one: leaving must not keep the old hold, and entering must not add a second one on
  // top.
  EXPECT_EQ(View(1).AffectsCount(), 1);
  TapFlask(0);
  EXPECT_EQ(View(1).AffectsCount(), 0);
}

TEST_F(StandartTutorialTest, TheExtraFlaskBeforeTheFirstTapKeepsTheHintsOnTheirFlasks) {
  Start();
  levels->CurrentLevel()->SetExtraFlasksAvailable();
  ASSERT_TRUE(levels->CurrentLevel()->TryAddExtraFlask());
  loop.RunFor(0.2);
  ASSERT_EQ(board->FlaskViews().size(), 3u);
  EXPECT_LT(HandOff("Level 1/Finger 1", 0), 1) << "the hand moved with the first flask";
  // The hold goes by position: after the board has grown to three flasks it is on the view now at
  // index 1, still counted once.
  EXPECT_EQ(View(1).AffectsCount(), 1) << "the new second flask is held";
  TapFlask(1);
  EXPECT_EQ(board->SelectedFlask(), nullptr);
  EXPECT_EQ(View(1).AffectsCount(), 0);
  EXPECT_LT(HandOff("Level 1/Finger 1", 0), 1) << "the empty flask changes nothing: pick the first";
  TapFlask(0);
  loop.RunFor(0.5);
  EXPECT_LT(HandOff("Level 1/Finger 2", 1), 1);
  EXPECT_NEAR(Step("Level 1/Text/Point").Rect().Position().x, View(1).GetNode()->Rect().Position().x, 1);
}

TEST_F(StandartTutorialTest, ARestartAfterTheFirstTapHoldsNothingAgain) {
  Start();
  TapFlask(0);
  TapFlask(1);
  WaitForPours();
  // Unlike leaving and entering before any tap, a reload after the first tap does not bring the
  // hold back, so one tap picks the second flask below.
  levels->CurrentLevel()->Reload();
  loop.RunFrames(1);
  EXPECT_EQ(View(1).AffectsCount(), 0);
  EXPECT_TRUE(Shows("Level 1/Finger 1")) << "the level starts over, and so does the right move";
  EXPECT_EQ(board->ActiveTutorial()->PointedFlask(), 0u);
  TapFlask(1);
  EXPECT_EQ(board->SelectedFlask(), &View(1));
}

// Three lessons but steps for two: the third shows no hints.
class FewerStepsThanLessons : public StandartTutorialTest {
 protected:
  // The second lesson is used twice: the third has playable content, but its index, 2, has no
  // step.
  FewerStepsThanLessons() : StandartTutorialTest({ShippedLesson(0), ShippedLesson(1), ShippedLesson(1)}) {}
};

TEST_F(FewerStepsThanLessons, ALessonWithoutAStepShowsNoHints) {
  Start();
  WinAndGoOn();
  WinAndGoOn();
  ASSERT_EQ(levels->TutorialLevelIndex(), 2);
  // Tells this case from a level past the tutorial: the lessons are still running, and only the
  // step is absent.
  ASSERT_FALSE(levels->IsTutorialCompleted());
  EXPECT_EQ(StepName(), "none");
  EXPECT_EQ(Caption(), "");
  EXPECT_FALSE(Shows("Level 2/Text"));
  TapFlask(0);
  EXPECT_EQ(board->SelectedFlask(), &View(0));
}

// Screenshots of the lessons for people to look at, drawn into the build tree; the rules in
// the languages whose words run longest, too.
class TutorialScreenshots : public StandartTutorialTest, public ::testing::WithParamInterface<const char*> {
 protected:
  TutorialScreenshots() : StandartTutorialTest({ShippedLesson(0), ShippedLesson(1)}, 720, 1280, GetParam()) {
    std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR);
  }
  // Renders first because the loop does not draw by itself. The language is part of the file name,
  // as in tutorial_2_de.png, so the parameterised runs do not overwrite each other.
  void Shoot(const std::string& name) {
    platform.Render(scene);
    EXPECT_TRUE(
        platform.Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / (name + "_" + GetParam() + ".png")));
  }
};

TEST_P(TutorialScreenshots, Lessons) {
  board->SetAnimationTypeAsSwitchModes();
  Start();
  loop.RunFor(1.3);
  Shoot("tutorial_1_start");
  TapFlask(0);
  loop.RunFor(0.6);
  Shoot("tutorial_1_first_tap");
  TapFlask(1);
  // Short enough to catch the pour under way; WaitForPours then lets it finish before the next
  // tap.
  loop.RunFor(0.55);
  Shoot("tutorial_1_pour");
  WaitForPours();
  TapFlask(0);
  TapFlask(1);
  WaitForPours();
  WinAndGoOn();
  loop.RunFor(0.6);
  Shoot("tutorial_2");
}

INSTANTIATE_TEST_SUITE_P(Languages, TutorialScreenshots, ::testing::Values("en", "de", "ru", "fr"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
