// The Kitty quest's screens played through the real game: which pop-up the Kitty screen picks,
// the bottle poured after a won level (what it shows, drawn), its closing, the sleeping kitty,
// the progress bar on a won level, the forgotten-me hint, where the kitty's hints point, and
// what the kitty button and the hint bubble leave to the screens over the game screen; the final
// story and the bottle as drawn in their card, the back key on every pop-up, and the
// switch-modes hint once the player has switched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "flow/config/kitty_config.h"
#include "flow/game_controller.h"
#include "flow/standart_levels_controller.h"
#include "flow/ui_controller.h"
#include "kitty/kitty_levels_controller.h"
#include "kitty/kitty_quest_controller.h"
#include "kitty/screens/ui_kitty_bottle_filling_pop_up.h"
#include "kitty/screens/ui_kitty_final_pop_up.h"
#include "kitty/screens/ui_kitty_quest_button.h"
#include "kitty/screens/ui_kitty_quest_view.h"
#include "monetisation/ads/ads.h"
#include "presentation/hints/ui_hints_view.h"
#include "presentation/ui_resources.h"
#include "tests/app/game_fixture.h"

namespace Lumivar::TestGame {
namespace {

class KittyScreensTest : public GameFixture {
 protected:
  // A player past the unlock level who has seen the first-start story (unless told otherwise).
  // Wins the day's tenth level and runs frames until its final story is on screen.
  void OpenFinalStory() {
    StartUnlocked();
    EnterKittyGame();
    CompleteKittyLevels(KittyConfig::LEVELS_COUNT_TO_WIN - 1);
    Play("settle\nsolve");
    for (int frame = 0; frame < 180 && PopUp() != "final"; ++frame) runner->RunFrames(1);
  }
  void StartUnlocked(bool firstStartSeen = true) {
    Start();
    // Seen before the unlock, so the button's first-time hints never start.
    if (firstStartSeen) Kitty().SetFirstStartPopUpShowed();
    Play("goto 12\nsettle");
    ASSERT_TRUE(Kitty().IsEnabled);
  }
  KittyQuestController& Kitty() { return *game.kittyQuestController; }
  KittyLevelsController& KittyLevels() { return *game.kittyLevelsController; }
  // The k - 1 levels before the k-th of the day, completed without playing them.
  void CompleteKittyLevels(int count) {
    for (int i = 0; i < count; ++i) {
      KittyLevels().CompleteCurrentLevel();
      KittyLevels().LoadNextLevel();
    }
  }
  void EnterKittyGame() {
    game.gameController->SetGameType(GameType::KittyQuest);
    Play("settle");
  }
  std::string PopUp() {
    const UIKittyPopUp* shown = game.kittyQuestView->CurrentPopUp();
    return shown ? shown->PopUpName() : "none";
  }
  GameType Type() { return game.gameController->GetGameType(); }
  UIKittyBottleFillingPopUp& Filling() { return *game.kittyQuestView->bottleFillingPopUp; }
  UIFlask& Bottle() { return *Filling().bottleFlask.Get(); }
  // The units of milk the bottle's view draws now (its segment views' heights).
  float ShownUnits() {
    float units = 0;
    for (const UIFlaskSegment* segment : Bottle().Segments()) units += segment->Height() / segment->unitHeight;
    return units;
  }
  // Frames until the bottle-filling pour has ended (at most 10 s); the seconds it took.
  double StepUntilThePourEnds() {
    const double start = loop.Time().unscaledTime;
    while (Filling().IsPouring() && loop.Time().unscaledTime - start < 10) runner->RunFrames(1);
    return loop.Time().unscaledTime - start;
  }

  // The frame as drawn now, inside `area` (canvas units).
  std::vector<Engine::Color> Pixels(const Engine::Rect& area) {
    platform->drawEveryFrame = true;
    platform->Render(scene);
    platform->drawEveryFrame = false;
    const float scale = static_cast<float>(platform->Width()) / Engine::RectTransform::CANVAS_WIDTH;
    std::vector<Engine::Color> pixels;
    for (int y = static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - area.Max().y) * scale);
         y < static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - area.Min().y) * scale); ++y) {
      for (int x = static_cast<int>(area.Min().x * scale); x < static_cast<int>(area.Max().x * scale); ++x) {
        if (x >= 0 && y >= 0 && x < platform->Width() && y < platform->Height())
          pixels.push_back(platform->PixelAt(x, y));
      }
    }
    return pixels;
  }
  // Whether what `group` draws is seen in `area`: the frame with it differs from the frame with
  // the group made transparent.
  bool Seen(Engine::CanvasGroup& group, const Engine::Rect& area) {
    const auto with = Pixels(area);
    const float alpha = group.alpha;
    group.alpha = 0;
    const auto without = Pixels(area);
    group.alpha = alpha;
    return with != without;
  }
  // Where `node` draws inside `area` (canvas units): the box of the pixels that change when it
  // is switched off; an empty box when it draws nothing there.
  Engine::Rect DrawnBox(Engine::Node& node, const Engine::Rect& area) {
    const auto with = Pixels(area);
    const bool active = node.ActiveSelf();
    node.SetActive(false);
    const auto without = Pixels(area);
    node.SetActive(active);
    const float scale = static_cast<float>(platform->Width()) / Engine::RectTransform::CANVAS_WIDTH;
    const int columns = static_cast<int>(area.Max().x * scale) - static_cast<int>(area.Min().x * scale);
    int minX = columns, maxX = -1, minRow = 1 << 20, maxRow = -1;
    for (std::size_t i = 0; i < with.size() && columns > 0; ++i) {
      if (with[i] == without[i]) continue;
      const int x = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minRow = std::min(minRow, row),
      maxRow = std::max(maxRow, row);
    }
    if (maxX < 0) return {};
    const float left = static_cast<float>(static_cast<int>(area.Min().x * scale) + minX) / scale;
    const float top = area.Max().y - static_cast<float>(minRow) / scale;
    return {left, top - static_cast<float>(maxRow - minRow + 1) / scale, static_cast<float>(maxX - minX + 1) / scale,
            static_cast<float>(maxRow - minRow + 1) / scale};
  }
  // Runs frames until the hint bubble shows `text` (at most `seconds`); whether it did.
  bool HintComes(const std::string& text, double seconds) {
    const double end = loop.Time().unscaledTime + seconds;
    while (game.hintsView->ShownText().find(text) == std::string::npos && loop.Time().unscaledTime < end) {
      runner->RunFrames(1);
    }
    return game.hintsView->ShownText().find(text) != std::string::npos;
  }
  // The bubble stands over the kitty button, its pointer drawn just above the button and within
  // its width, the whole bubble on the screen.
  void ExpectHintPointsAtTheKitty(const std::string& what) {
    SCOPED_TRACE(what);
    Play("wait 0.5");
    const Engine::Rect button = game.kittyQuestButton->GetNode()->Rect().WorldRect();
    const Engine::Rect pointer = game.hintsView->pointerImage.Get()->Rect().WorldRect();
    const Engine::Rect bubble = game.hintsView->hintTransform.Get()->Rect().WorldRect();
    EXPECT_GT(pointer.Center().x, button.Min().x);
    EXPECT_LT(pointer.Center().x, button.Max().x);
    EXPECT_NEAR(pointer.Min().y, button.Max().y, 2) << "the tip on the button's top edge";
    EXPECT_GE(bubble.Min().x, 0);
    EXPECT_LE(bubble.Max().x, Engine::RectTransform::CANVAS_WIDTH);
    EXPECT_GT(bubble.Min().y, button.Min().y);
    const Engine::Rect tip{pointer.Center().x - 6, pointer.Min().y + 4, 12, 12};
    EXPECT_TRUE(Seen(*game.hintsView->CanvasGroup(), tip)) << "the pointer is drawn there";
  }

  // Pixels of the bottle's liquid column nearer to milk than to the empty glass's colour, up
  // one line of pixels beside the label.
  int MilkPixels() {
    // Frames are drawn only when asked for (Start turns drawing off).
    platform->drawEveryFrame = true;
    platform->Render(scene);
    platform->drawEveryFrame = false;
    const Engine::Rect column = Bottle().segmentsContent.Get()->Rect().WorldRect();
    const float scale = static_cast<float>(platform->Width()) / Engine::RectTransform::CANVAS_WIDTH;
    auto at = [&](float x, float y) {
      return platform->PixelAt(static_cast<int>(x * scale),
                               static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - y) * scale));
    };
    auto distance = [](const Engine::Color& a, const Engine::Color& b) {
      return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    };
    const float x = column.x + column.width * 0.2f;
    const Engine::Color empty = at(x, column.y + column.height * 0.95f);
    const Engine::Color milk = UIResources::DisplayColorById(GameType::KittyQuest, KittyConfig::MILK_COLOR_ID).color1;
    int count = 0;
    for (float y = column.y; y < column.y + column.height * 0.9f; y += 1 / scale) {
      const Engine::Color pixel = at(x, y);
      count += distance(pixel, milk) < distance(pixel, empty) && distance(pixel, milk) < 0.1f;
    }
    return count;
  }
};

// Which pop-up the Kitty screen shows: the first of first start, three days away, four days
// in a row (standard game only), the day completed, the bottle filling.
struct ChoiceCase {
  const char* name;
  bool firstStart, threeDays, fourDays, dayCompleted;
  GameType type;
  const char* popUp;
};
class KittyPopUpChoice : public KittyScreensTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(KittyPopUpChoice, TheFirstThatHoldsWins) {
  const ChoiceCase& c = GetParam();
  StartUnlocked(!c.firstStart);
  if (c.dayCompleted) CompleteKittyLevels(KittyConfig::LEVELS_COUNT_TO_WIN);
  ASSERT_EQ(Kitty().IsTodayCompleted(), c.dayCompleted);
  game.gameController->SetGameType(c.type);
  Play("settle");
  Kitty().IsThreeDaysInactive = c.threeDays;
  Kitty().IsFourDaysActive = c.fourDays;
  game.uiController->ChangeState(UIViews::KittyQuest);
  Play("wait 0.5");
  EXPECT_EQ(PopUp(), c.popUp);
  // Only the reminder that was shown is acknowledged; the other stays for a later visit.
  EXPECT_EQ(Kitty().IsFourDaysActive, c.fourDays && std::string(c.popUp) != "fourDaysActive");
  EXPECT_FALSE(Kitty().IsFirstStart);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KittyPopUpChoice,
    ::testing::Values(
        ChoiceCase{"FirstStartBeforeCompleted", true, false, false, true, GameType::Standart, "firstStart"},
        ChoiceCase{"FirstStartBeforeTheReminders", true, true, true, false, GameType::Standart, "firstStart"},
        ChoiceCase{"ThreeDaysOverFourDays", false, true, true, false, GameType::Standart, "threeDaysInactive"},
        ChoiceCase{"FourDaysInTheStandartGame", false, false, true, false, GameType::Standart, "fourDaysActive"},
        ChoiceCase{"FourDaysSkippedInTheKittyGame", false, false, true, false, GameType::KittyQuest, "bottleFilling"},
        ChoiceCase{"FourDaysSkippedOnACompletedDay", false, false, true, true, GameType::KittyQuest, "final"},
        ChoiceCase{"DayCompleted", false, false, false, true, GameType::Standart, "final"},
        ChoiceCase{"MidDay", false, false, false, false, GameType::KittyQuest, "bottleFilling"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bottle after the k-th level of the day holds 4 × (k − 1) units and is poured to 4 × k,
// by the flask view's own pour, and the drawn milk grows with it.
struct PourCase {
  int level;
  int before, after;
};
class KittyBottlePour : public KittyScreensTest, public ::testing::WithParamInterface<PourCase> {};

TEST_P(KittyBottlePour, PoursFourUnitsOntoTheDaysMilk) {
  const PourCase& c = GetParam();
  StartUnlocked();
  EnterKittyGame();
  CompleteKittyLevels(c.level - 1);
  Play("settle");
  Play("solve");
  for (int frame = 0; frame < 180 && PopUp() != "bottleFilling"; ++frame) runner->RunFrames(1);
  ASSERT_EQ(PopUp(), "bottleFilling");
  // The model takes the milk at once; the view still shows the day's milk before this pour.
  EXPECT_EQ(Bottle().Flask()->CurrentSegmentsCount(), c.after);
  EXPECT_NEAR(ShownUnits(), c.before, 0.5) << "the bottle as the pop-up opens";
  Play("wait 0.2");
  ASSERT_TRUE(Filling().IsPouring());
  const double pourTime = StepUntilThePourEnds();
  EXPECT_GT(pourTime, 0.5) << "a pour that ends at once shows nothing";
  EXPECT_NEAR(ShownUnits(), c.after, 0.5);
  Play("wait 0.5");
  // Drawn: the milk's rows in the bottle match the height its view holds.
  const float height = Bottle().LiquidHeight();
  const float scale = static_cast<float>(platform->Width()) / Engine::RectTransform::CANVAS_WIDTH;
  EXPECT_NEAR(MilkPixels(), height * scale, height * scale * 0.25f + 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, KittyBottlePour,
                         ::testing::Values(PourCase{1, 0, 4}, PourCase{5, 16, 20}, PourCase{9, 32, 36}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The bottle-filling pop-up closes by itself 6 s after its pour ends; the next button closes it
// earlier, and then the timer never fires.
struct ClosingCase {
  const char* name;
  double tapAfter;  // seconds after the pour; negative: no tap
  double closedAfter;
};
class KittyBottleClosing : public KittyScreensTest, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(KittyBottleClosing, ClosesSixSecondsAfterThePourOrOnNext) {
  const ClosingCase& c = GetParam();
  StartUnlocked();
  EnterKittyGame();
  int gameScreenEntries = 0;
  auto entered = game.uiController->OnStateChanged().Attach([&](UIState* state) {
    if (state->State() == UIViews::Game) ++gameScreenEntries;
  });
  Play("solve\nwait 0.8");
  ASSERT_EQ(PopUp(), "bottleFilling");
  StepUntilThePourEnds();
  ASSERT_FALSE(Filling().IsPouring());
  if (c.tapAfter >= 0) {
    Play("wait " + std::to_string(c.tapAfter) + "\ntap kitty.ok");
  } else {
    Play("wait " + std::to_string(c.closedAfter - 0.1));
    EXPECT_EQ(PopUp(), "bottleFilling") << "closed before its time";
    Play("wait 0.2");
  }
  EXPECT_EQ(PopUp(), "none");
  EXPECT_FALSE(Filling().IsAutoHidePending());
  Play("settle\nwait 7");
  EXPECT_EQ(Screen(), UIViews::Game);
  EXPECT_EQ(gameScreenEntries, 1);
  EXPECT_EQ(Type(), GameType::KittyQuest);
  EXPECT_EQ(KittyLevels().CurrentLevelId(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, KittyBottleClosing,
                         ::testing::Values(ClosingCase{"ByItself", -1, 6}, ClosingCase{"OnNext", 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tap on the kitty button while the day is completed opens the countdown and never changes
// the game type, whichever is current.
class KittySleepingTap : public KittyScreensTest, public ::testing::WithParamInterface<GameType> {};

TEST_P(KittySleepingTap, OpensTheCountdownAndKeepsTheGameType) {
  StartUnlocked();
  CompleteKittyLevels(KittyConfig::LEVELS_COUNT_TO_WIN);
  ASSERT_TRUE(Kitty().IsTodayCompleted());
  game.gameController->SetGameType(GetParam());
  Play("settle");
  EXPECT_EQ(game.kittyQuestButton->State(), GetParam() == GameType::Standart ? "sleep" : "standardIcon");
  Play("tap kitty\nwait 0.5");
  EXPECT_EQ(PopUp(), "todayCompleted");
  EXPECT_EQ(Type(), GetParam());
  Play("tap kitty.ok\nsettle");
  EXPECT_EQ(PopUp(), "none");
  EXPECT_EQ(Type(), GetParam());
  EXPECT_EQ(Screen(), UIViews::Game);
}

INSTANTIATE_TEST_SUITE_P(GameTypes, KittySleepingTap, ::testing::Values(GameType::Standart, GameType::KittyQuest),
                         [](const auto& info) { return info.param == GameType::Standart ? "Standart" : "KittyQuest"; });

// The progress bar opens the progress pop-up during a Kitty level, and does nothing once the
// level is won.
struct ProgressCase {
  const char* name;
  bool won;
  const char* popUp;
};
class KittyProgressTap : public KittyScreensTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(KittyProgressTap, OnlyWhileTheLevelIsPlayed) {
  StartUnlocked();
  EnterKittyGame();
  if (GetParam().won) Play("solve");
  Play("tap kitty.progress\nwait 0.3");
  EXPECT_EQ(PopUp(), GetParam().popUp);
  if (!GetParam().won) {
    EXPECT_EQ(Screen(), UIViews::Game) << "the pop-up is an overlay";
    Play("tap kitty.ok\nsettle");
    EXPECT_EQ(PopUp(), "none");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KittyProgressTap,
                         ::testing::Values(ProgressCase{"Playing", false, "progress"},
                                           ProgressCase{"Won", true, "none"}),
                         [](const auto& info) { return std::string(info.param.name); });

// "Have you forgotten about me?" after exactly five standard wins since the unlock, once the
// game screen comes back from the finish screen; never after a visit to the Kitty quest.
struct ForgottenCase {
  const char* name;
  int wins;
  bool visitKittyFirst;
  bool shown;
};
class KittyForgottenHint : public KittyScreensTest, public ::testing::WithParamInterface<ForgottenCase> {};

TEST_P(KittyForgottenHint, AfterExactlyFiveStandartWins) {
  const ForgottenCase& c = GetParam();
  StartUnlocked();
  if (c.visitKittyFirst) {
    EnterKittyGame();
    game.gameController->SetGameType(GameType::Standart);
    Play("settle");
  }
  int shown = 0;
  for (int win = 1; win <= c.wins; ++win) {
    Play("solve\nsettle\nwait 1\nsettle\ntap next\nsettle");
    // A continue interstitial may follow the win: the hint waits until it is closed.
    bool seen = game.hintsView->ShownText().find("forgotten about me") != std::string::npos;
    if (Ads::IsAdsWillDisplayed()) {
      EXPECT_FALSE(seen) << "the hint came over the advertisement";
      Play("tap ad.close");
    }
    for (int frame = 0; frame < 60 && !seen; ++frame) {
      runner->RunFrames(1);
      seen = game.hintsView->ShownText().find("forgotten about me") != std::string::npos;
    }
    if (seen) {
      ++shown;
      EXPECT_EQ(win, 5);
    }
    Play("settle");
  }
  EXPECT_EQ(shown, c.shown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, KittyForgottenHint,
                         ::testing::Values(ForgottenCase{"FourWins", 4, false, false},
                                           ForgottenCase{"FiveWins", 5, false, true},
                                           ForgottenCase{"SevenWinsShowItOnce", 7, false, true},
                                           ForgottenCase{"KittyVisitedFirst", 5, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every text of the Kitty screen's pop-ups, the countdown and the Kitty hints fit their boxes
// in each of the ten languages.
class KittyTextsFit : public KittyScreensTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void ExpectTextsFit(const Engine::Node& root, const std::string& where) {
    for (const Engine::Text* text : root.GetComponentsInChildren<Engine::Text>(true)) {
      if (text->text.empty()) continue;
      const Engine::Text::Fitted fitted = text->Fit();
      EXPECT_TRUE(fitted.fits) << where << ": \"" << text->text << "\" (" << text->GetNode()->Name() << ", "
                               << fitted.lines.size() << " lines at " << fitted.pixelSize << ")";
    }
  }
};

TEST_P(KittyTextsFit, InTheirBoxes) {
  culture = GetParam();
  StartUnlocked();
  CompleteKittyLevels(KittyConfig::LEVELS_COUNT_TO_WIN);
  UIKittyQuestView& view = *game.kittyQuestView;
  const std::vector<UIKittyPopUp*> popUps{
      view.firstStartPopUp, view.threeDaysInactivePopUp, view.fourDaysActivePopUp, view.bottleFillingPopUp,
      view.finalPopUp,      view.progressPopUp,          view.todayCompletedPopUp};
  for (UIKittyPopUp* popUp : popUps) {
    view.Show();
    view.ShowPopUp(popUp, [] {});
    Play("wait 1.2");  // the countdown's first text
    ExpectTextsFit(*popUp->GetNode(), popUp->PopUpName());
  }
  for (const char* key : {KittyConstants::FIRST_TIME_HINT_KEY, KittyConstants::HELP_ME_PLEASE_HINT_KEY,
                          KittyConstants::SWITCH_MODES_HINT_KEY, KittyConstants::FORGOTTEN_ABOUT_ME_HINT_KEY}) {
    game.hintsView->Show(key, HintPointerPosition::Center, 5);
    Play("wait 0.3");
    ExpectTextsFit(*game.hintsView->GetNode(), key);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, KittyTextsFit,
                         ::testing::Values("en", "de", "fr", "es", "it", "pt", "pt-BR", "ru", "tr", "pl"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

// The kitty's hints point at the kitty button, where the player answers them: the first-time
// hint on the standard board, the switch-modes hint on the Kitty board after the first story.
TEST_F(KittyScreensTest, TheKittysHintsPointAtTheKittyButton) {
  StartUnlocked(/*firstStartSeen=*/false);
  ASSERT_TRUE(HintComes("Tap me", 6));
  ExpectHintPointsAtTheKitty("first-time hint");
  Play("wait 5\ntap kitty\nwait 15");
  ASSERT_EQ(PopUp(), "firstStart");
  Play("tap kitty.ok");
  ASSERT_TRUE(HintComes("switch between", 6));
  ExpectHintPointsAtTheKitty("switch-modes hint");
}

// The restart hint's countdown stands still under a Kitty pop-up opened over the game screen,
// and the bubble never comes over it; once the pop-up is closed the countdown goes on.
TEST_F(KittyScreensTest, TheRestartHintNeverComesOverAKittyPopUp) {
  StartUnlocked();
  EnterKittyGame();
  Play("tap flask 0\ntap flask 0\nwait 0.5\ntap kitty.progress\nwait 8");
  ASSERT_EQ(PopUp(), "progress");
  EXPECT_EQ(game.hintsView->ShownText(), "");
  EXPECT_FALSE(game.hintsView->IsHintShown()) << "the countdown ran under the pop-up";
  EXPECT_FALSE(Seen(*game.hintsView->CanvasGroup(), game.hintsView->hintTransform.Get()->Rect().WorldRect()));
  Play("tap kitty.ok");
  EXPECT_TRUE(HintComes("restart", 6));
}

// Over the finish screen the kitty button is not seen (it no longer keeps its colours above the
// screen's veil while the other buttons grey out); back on the game screen it is.
TEST_F(KittyScreensTest, TheKittyButtonIsNotSeenOverTheFinishScreen) {
  StartUnlocked();
  Engine::CanvasGroup& kitty = *game.kittyQuestButton->GetNode()->GetComponent<Engine::CanvasGroup>();
  const Engine::Rect area = game.kittyQuestButton->GetNode()->Rect().WorldRect();
  ASSERT_TRUE(Seen(kitty, area));
  Play("solve\nwait 1.5");
  ASSERT_EQ(Screen(), UIViews::Finish);
  EXPECT_FALSE(Seen(kitty, area));
  Play("settle");
  EXPECT_FALSE(Seen(kitty, area));
  Play("tap next\nsettle");
  if (Ads::IsAdsWillDisplayed()) Play("tap ad.close\nsettle");
  ASSERT_EQ(Screen(), UIViews::Game);
  EXPECT_TRUE(Seen(kitty, area));
}

// The day's final story, drawn frame by frame: its parts slide in and out at the card's edge,
// never over the dimmed game beside it; and there is one bowl — the real one is not seen before
// the fake bowl has brought it in, and is seen after (a pour carries its body out of its group).
TEST_F(KittyScreensTest, TheFinalStoryStaysInItsCardWithOneBowl) {
  OpenFinalStory();
  ASSERT_EQ(PopUp(), "final");
  UIKittyFinalPopUp& final = *game.kittyQuestView->finalPopUp;
  const Engine::Rect card = final.GetNode()->Find("Card")->Rect().WorldRect();
  // The strips of dimmed game left and right of the card, clear of its shadow.
  const Engine::Rect left{0, card.y, card.x - 20, card.height};
  const Engine::Rect right{card.Max().x + 20, card.y, Engine::RectTransform::CANVAS_WIDTH - card.Max().x - 20,
                           card.height};
  Engine::Node& fakeBowl = *final.fakeBowl.Get();
  Engine::Node& bowlBody = *final.bowlFlask->animTransform.Get();
  const Engine::Rect bowlArea = final.bowlFlask->GetNode()->Rect().WorldRect();
  int outside = 0, twoBowls = 0, bowlShown = 0, steps = 0;
  const double end = loop.Time().unscaledTime + 30;
  while (PopUp() == "final" && loop.Time().unscaledTime < end) {
    runner->RunFrames(3);
    if (PopUp() != "final") break;
    ++steps;
    Engine::Node& popUpNode = *final.GetNode();
    if (DrawnBox(popUpNode, left).width > 0 || DrawnBox(popUpNode, right).width > 0) ++outside;
    const bool bowlDrawn = DrawnBox(bowlBody, bowlArea).width > 0;
    if (fakeBowl.ActiveSelf() && bowlDrawn) ++twoBowls;
    if (!fakeBowl.ActiveSelf() && bowlDrawn) ++bowlShown;
  }
  EXPECT_EQ(PopUp(), "none") << "the story ends by itself";
  EXPECT_GT(steps, 100);
  EXPECT_EQ(outside, 0) << "frames drawing the story beside the card";
  EXPECT_EQ(twoBowls, 0) << "frames with the bowl seen beside the fake one";
  EXPECT_GT(bowlShown, 0) << "the bowl brought in is seen";
}

// The small flask gives its milk in the story's first step and then leaves: drawn at its place
// while it pours, it draws nothing there from step two to the end; the next day's story has it
// back.
TEST_F(KittyScreensTest, TheFinalStorysSmallFlaskLeavesAfterItsPour) {
  OpenFinalStory();
  ASSERT_EQ(PopUp(), "final");
  UIKittyFinalPopUp& final = *game.kittyQuestView->finalPopUp;
  Engine::Node& flask = *final.fromFlask->GetNode();
  Engine::Rect home = flask.Rect().WorldRect();
  home = {home.x - 40, home.y - 40, home.width + 80, home.height + 80};
  int seenInStepOne = 0, seenLater = 0, laterFrames = 0;
  const double end = loop.Time().unscaledTime + 30;
  while (PopUp() == "final" && loop.Time().unscaledTime < end) {
    const int step = final.Step();
    const bool seen = DrawnBox(flask, home).width > 0;
    if (step == 1) seenInStepOne += seen;
    if (step >= 2) {
      ++laterFrames;
      seenLater += seen;
    }
    runner->RunFrames(3);
  }
  EXPECT_EQ(PopUp(), "none") << "the story ends by itself";
  EXPECT_GT(seenInStepOne, 0) << "the small flask is there while it pours";
  EXPECT_GT(laterFrames, 50);
  EXPECT_EQ(seenLater, 0) << "frames of steps two to four with the emptied small flask still in the card";
  // Shown again, the story starts with the small flask in its place.
  final.Show();
  EXPECT_EQ(final.Step(), 1);
  EXPECT_TRUE(flask.ActiveInHierarchy());
  const auto* group = flask.GetComponent<Engine::CanvasGroup>();
  EXPECT_TRUE(!group || group->alpha == 1) << "the small flask is back for the next story";
  final.Hide();
}

// The bottle-filling pop-up centres its bottle and dotted ring in the card, as the first start
// does, and its light's rays end inside the card.
TEST_F(KittyScreensTest, TheBottleFillingStandsInTheCardsMiddle) {
  StartUnlocked();
  EnterKittyGame();
  Play("solve\nwait 0.8");
  ASSERT_EQ(PopUp(), "bottleFilling");
  StepUntilThePourEnds();
  Play("wait 2.5");  // the dotted ring has pulsed
  const Engine::Rect card = Filling().GetNode()->Find("Card")->Rect().WorldRect();
  const Engine::Rect bottle = DrawnBox(*Bottle().GetNode(), card);
  const Engine::Rect ring = DrawnBox(*Filling().dottedLineCanvasGroup->GetNode(), card);
  const Engine::Rect screen{0, 0, Engine::RectTransform::CANVAS_WIDTH, Engine::RectTransform::CANVAS_HEIGHT};
  const Engine::Rect light = DrawnBox(*Filling().haloLightAnimation->GetNode(), screen);
  ASSERT_GT(bottle.width, 100);
  ASSERT_GT(ring.width, 400);
  ASSERT_GT(light.width, 400);
  const float pixel = Engine::RectTransform::CANVAS_WIDTH / static_cast<float>(platform->Width());
  EXPECT_NEAR(bottle.Center().x, card.Center().x, 2 * pixel);
  EXPECT_NEAR(ring.Center().x, card.Center().x, 2 * pixel);
  EXPECT_GE(light.Min().x, card.Min().x + 10);
  EXPECT_LE(light.Max().x, card.Max().x - 10);
}

// The back key (Escape) closes every Kitty pop-up as its own control would, and what its
// closing opens follows as after OK (the day's final story: back to the standard game).
struct BackCase {
  const char* popUp;
  GameType typeAfter;
  UIViews screenAfter;
};
class KittyPopUpBack : public KittyScreensTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(KittyPopUpBack, ClosesAsItsOk) {
  const BackCase& c = GetParam();
  const std::string name = c.popUp;
  StartUnlocked(name != "firstStart");
  if (name == "progress" || name == "bottleFilling" || name == "final") EnterKittyGame();
  if (name == "final") CompleteKittyLevels(KittyConfig::LEVELS_COUNT_TO_WIN - 1);
  if (name == "todayCompleted") CompleteKittyLevels(KittyConfig::LEVELS_COUNT_TO_WIN);
  Kitty().IsThreeDaysInactive = name == "threeDaysInactive";
  Kitty().IsFourDaysActive = name == "fourDaysActive";
  Play("settle");
  if (name == "progress") {
    Play("tap kitty.progress\nwait 0.5");
  } else if (name == "todayCompleted") {
    Play("tap kitty\nwait 0.5");
  } else if (name == "bottleFilling" || name == "final") {
    Play("solve\nwait 0.8");
  } else {
    game.uiController->ChangeState(UIViews::KittyQuest);
    Play("wait 0.5");
  }
  ASSERT_EQ(PopUp(), name);
  Play("key Escape\nwait 0.5");
  EXPECT_EQ(PopUp(), "none");
  Play("settle");
  EXPECT_EQ(Type(), c.typeAfter);
  EXPECT_EQ(Screen(), c.screenAfter);
  Play("key Escape\nsettle");
  EXPECT_EQ(Screen(), c.screenAfter) << "a second press finds nothing to close";
}

INSTANTIATE_TEST_SUITE_P(Cases, KittyPopUpBack,
                         ::testing::Values(BackCase{"firstStart", GameType::KittyQuest, UIViews::Game},
                                           BackCase{"threeDaysInactive", GameType::KittyQuest, UIViews::Game},
                                           BackCase{"fourDaysActive", GameType::Standart, UIViews::Game},
                                           BackCase{"bottleFilling", GameType::KittyQuest, UIViews::Game},
                                           BackCase{"final", GameType::Standart, UIViews::Game},
                                           BackCase{"progress", GameType::KittyQuest, UIViews::Game},
                                           BackCase{"todayCompleted", GameType::Standart, UIViews::Game}),
                         [](const auto& info) { return std::string(info.param.popUp); });

// The switch-modes hint after the first story goes once the player switches to the standard
// game, as it asks; switched before it comes, it never comes.
struct SwitchCase {
  const char* name;
  double switchAfter;  // seconds after the first story's OK
};
class KittySwitchHint : public KittyScreensTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(KittySwitchHint, GoesWhenThePlayerSwitches) {
  const SwitchCase& c = GetParam();
  StartUnlocked(/*firstStartSeen=*/false);
  game.uiController->ChangeState(UIViews::KittyQuest);
  Play("wait 0.5");
  ASSERT_EQ(PopUp(), "firstStart");
  Play("tap kitty.ok\nwait " + std::to_string(c.switchAfter));
  const bool shownBefore = game.hintsView->ShownText().find("switch between") != std::string::npos;
  EXPECT_EQ(shownBefore, c.switchAfter > KittyConfig::SWITCH_MODES_HINT_DELAY + 0.5);
  Play("tap kitty\nwait 0.5");
  ASSERT_EQ(Type(), GameType::Standart);
  EXPECT_EQ(game.hintsView->ShownText(), "");
  EXPECT_FALSE(HintComes("switch between", 4));
}

INSTANTIATE_TEST_SUITE_P(Cases, KittySwitchHint,
                         ::testing::Values(SwitchCase{"WhileShown", 3}, SwitchCase{"BeforeItComes", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Lumivar::TestGame
