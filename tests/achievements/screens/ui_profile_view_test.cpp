// The profile: its list order, the re-passable card, the sound toggle, the feedback link and
// closing, all through taps; the scroll to a migrated achievement on the first showing.
#include <gtest/gtest.h>

#include "achievements/screens/achievement_screen_prefabs.h"
#include "engine/device/device_info.h"
#include "engine/device/url_opener.h"
#include "flow/config/config.h"
#include "presentation/color_symbols.h"
#include "tests/achievements/screens/screens_fixture.h"

namespace {

using namespace Lumivar;

// Shows the profile over the shared fixture's manager, with a fixed device description and an
// opener that records links instead of opening them.
class ProfileTest : public ScreensTest::ScreensFixture {
 protected:
  // The base fixture initializes the manager with this level number, so any migration is over
  // before the view exists. The version is set ahead of Initialize because the label is filled in
  // there.
  explicit ProfileTest(int globalLevelId = 1) : ScreensFixture(globalLevelId) {
    device.version = "1.4.2";
    view = &Prefabs::CreateProfileView(scene.Root());
    view->Initialize(*manager, device, opener);
    Frame();
  }

  // Time runs on after Show so that the opening has progressed before a test taps or measures
  // anything.
  void Open() {
    view->Show();
    RunUntil(Now() + 0.3);
  }
  // Walks the content node's children, so it reports the order on screen and does not depend on
  // the view's own list of cards.
  std::vector<std::string> ShownOrder() const {
    std::vector<std::string> names;
    Engine::Node& content = *view->achievementContent.Get();
    for (std::size_t i = 0; i < content.ChildCount(); ++i)
      names.push_back(content.Child(i).GetComponent<UIAchievementItem>()->Achievement()->Name());
    return names;
  }
  UIAchievementItem& Card(const std::string& name) const {
    for (auto* item : view->Items())
      if (item->Achievement()->Name() == name) return *item;
    // The function returns a reference and has no null to give, so an unknown name ends the test
    // with an exception.
    throw std::runtime_error("no card " + name);
  }
  Engine::Node& Find(const std::string& path) { return *view->GetNode()->Find(path); }

  Engine::FixedDeviceInfo device;
  Engine::RecordingUrlOpener opener;
  UIProfileView* view = nullptr;
};

TEST_F(ProfileTest, ListsInProgressFirstThenNotStartedThenPassed) {
  // Thirty levels pass Rookie and Explorer and leave the higher level achievements partly done, at
  // falling fractions as their targets rise.
  manager->Progress(AchievementProgress::LevelCompleted(30));
  // Two full rounds of 50 and 10 more. The key is 10/50 = 0.2, so the re-passable card is sorted
  // by its current round and stays out of the passed group despite two passes.
  for (int value : {50, 50, 10}) manager->Progress(AchievementProgress::Undo(value));
  Open();
  const std::vector<std::string> expected = {"Wizard", "Diamond mind", "Undo_50_times", "Strategist", "Sage", "Master",
                                             "Triumphant", "Superstar", "Lord",
                                             // not started, in list order
                                             "Bonus_bottle_10_times", "Restart_25_times", "Genius",
                                             // passed for good
                                             "Rookie", "Explorer"};
  EXPECT_EQ(ShownOrder(), expected);
  // The list is laid out in that order, top to bottom.
  for (std::size_t i = 1; i < view->Items().size(); ++i)
    EXPECT_GT(view->Items()[i - 1]->RectTransform().Position().y, view->Items()[i]->RectTransform().Position().y);

  // A later showing re-sorts: Wizard passes and drops to the passed group.
  view->Hide();
  // Brings the total to 50 levels, enough for Wizard, and leaves Diamond mind as the furthest
  // along of those still open.
  manager->Progress(AchievementProgress::LevelCompleted(20));
  Open();
  // The sort starts from the order last shown. Wizard stood above Rookie and Explorer then, so it
  // comes before them now that all three have passed.
  const auto order = ShownOrder();
  EXPECT_EQ(order.front(), "Diamond mind");
  // Equal keys keep the order they were shown in.
  EXPECT_EQ(std::vector<std::string>(order.end() - 3, order.end()),
            (std::vector<std::string>{"Wizard", "Rookie", "Explorer"}));
}

TEST_F(ProfileTest, RePassableCardShowsPassesAndCurrentRound) {
  // 50 + 50 + 10 undos: two passes in the count badge and 10/50 on the bar. A re-passable card
  // keeps its passed look while the next round is under way.
  for (int value : {50, 50, 10}) manager->Progress(AchievementProgress::Undo(value));
  manager->Progress(AchievementProgress::LevelCompleted(3));
  Open();
  UIAchievementItem& undo = Card("Undo_50_times");
  EXPECT_TRUE(undo.LooksPassed());
  EXPECT_EQ(undo.backgroundImage->color, undo.backgroundPassedSprite);
  EXPECT_EQ(undo.iconImage->sprite->Name(), "Undo_50_times");
  EXPECT_TRUE(undo.passedCountWrapper->ActiveSelf());
  EXPECT_EQ(undo.passedCountText->text, "2");
  EXPECT_EQ(undo.progressText->text, "10/50");
  EXPECT_FLOAT_EQ(UIProfileView::SortKey(*undo.Achievement()), 0.2f);
  EXPECT_EQ(undo.headerText->text, "Second Thoughts");

  // A one-time card shows the disabled icon and its plain progress until it passes.
  UIAchievementItem& rookie = Card("Rookie");
  EXPECT_FALSE(rookie.LooksPassed());
  EXPECT_EQ(rookie.iconImage->sprite->Name(), "Rookie_disabled");
  EXPECT_FALSE(rookie.passedCountWrapper->ActiveSelf());
  EXPECT_EQ(rookie.progressText->text, "3/10");
  EXPECT_EQ(rookie.descriptionText->text, "Complete 10 levels");

  // 3 + 7 = 10 levels, which passes Rookie. Hiding and opening refreshes the existing card, so the
  // reference taken earlier still shows the new state.
  manager->Progress(AchievementProgress::LevelCompleted(7));
  view->Hide();
  Open();
  EXPECT_FALSE(rookie.progressSlider->GetNode()->ActiveSelf()) << "a passed one-time card has no bar";
  EXPECT_EQ(rookie.iconImage->sprite->Name(), "Rookie");
}

TEST_F(ProfileTest, SoundToggleClicksOnlyWhenTurnedOn) {
  // The test relies on sound being off in a fresh store; otherwise the first tap would turn it off
  // and the expected counts would be reversed.
  ASSERT_FALSE(SoundController::IsSoundOn());
  Open();
  Engine::Node& toggle = *view->soundButton->GetNode();
  EXPECT_FALSE(view->soundButton->IsOn());
  Tap(toggle);
  EXPECT_TRUE(SoundController::IsSoundOn());
  // The default of -1 tells a stored value from a missing one.
  EXPECT_EQ(prefs.GetInt("soundOn", -1), 1);
  EXPECT_EQ(Clicks(), 1);
  Tap(toggle);
  EXPECT_FALSE(SoundController::IsSoundOn());
  EXPECT_EQ(Clicks(), 1) << "turning sound off is silent";
  // The next showing reflects a switch changed elsewhere.
  SoundController::SetIsSoundOn(true);
  view->Hide();
  Open();
  EXPECT_TRUE(view->soundButton->IsOn());
}

// The colour-blind aid's switch beside sound: off on a fresh store, stored at each tap (with
// the click), its icon crossed out while off, and shown as it is at every opening.
TEST_F(ProfileTest, ColorSymbolsToggleStoresItsSwitch) {
  // The switch is shared between tests, so it is reset before the component is created here and
  // again at the end.
  ColorSymbols::ResetShared();
  scene.CreateNode("ColorSymbols").AddComponent<ColorSymbols>(prefs);
  // With sound off no click would be recorded, and the click counts below would say nothing.
  SoundController::SetIsSoundOn(true);
  Open();
  ToggleIconSwapSpriteButton& toggle = *view->colorSymbolsButton.Get();
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_EQ(toggle.iconImage->sprite->Name(), "icon_symbols_off");
  Tap(*toggle.GetNode());
  EXPECT_TRUE(ColorSymbols::IsOn());
  EXPECT_EQ(prefs.GetInt("colorSymbolsOn", -1), 1);
  EXPECT_EQ(toggle.iconImage->sprite->Name(), "icon_symbols_on");
  EXPECT_EQ(Clicks(), 1);
  EXPECT_TRUE(SoundController::IsSoundOn()) << "the sound switch is its own";
  Tap(*toggle.GetNode());
  EXPECT_FALSE(ColorSymbols::IsOn());
  // A stored 0 differs from the default -1, so this shows that switching off is written too and
  // not just left out.
  EXPECT_EQ(prefs.GetInt("colorSymbolsOn", -1), 0);
  // Both taps click, unlike on the sound toggle, because this switch leaves the sound setting
  // alone.
  EXPECT_EQ(Clicks(), 2);
  // Changed behind the view's back: the button has to read the switch again when the profile
  // opens.
  ColorSymbols::SetIsOn(true);
  view->Hide();
  Open();
  EXPECT_TRUE(toggle.IsOn());
  ColorSymbols::ResetShared();
}

TEST_F(ProfileTest, FeedbackOpensTheSupportMailLinkAndCloseHides) {
  SoundController::SetIsSoundOn(true);
  int shown = 0, hidden = 0;
  // The events belong to the class, not to one view. The subscriptions are held in locals because
  // the handlers write to this test's counters.
  auto s1 = UIProfileView::OnShow.Attach([&] { ++shown; });
  auto s2 = UIProfileView::OnHide.Attach([&] { ++hidden; });
  Open();
  EXPECT_EQ(shown, 1);
  Tap(*view->feedbackButton->GetNode());
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(opener.opened[0], Config::FEEDBACK_URL);
  // Searching backwards from position 0 can match only at the very start, so this is a test for
  // the prefix.
  EXPECT_EQ(opener.opened[0].rfind("mailto:", 0), 0u);
  EXPECT_EQ(Clicks(), 1);

  Tap(*view->closeButton->GetNode());
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(Clicks(), 2);
  EXPECT_FALSE(view->CanvasGroup()->blocksRaycasts) << "a closing profile takes no more taps";
  // The button still exists, but its tap has no effect: the count of opened links stays at 1.
  Tap(*view->feedbackButton->GetNode());
  EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(ProfileTest, VersionLabelNamesVersionAndBuild) {
  // Checked without opening the profile. The fixture sets just the version, so build 1 is the
  // device description's default.
  EXPECT_EQ(view->buildVersionLabel->text, "Version: 1.4.2 (build: 1)");
  EXPECT_EQ(UIProfileView::VersionText("2.0.0", "57"), "Version: 2.0.0 (build: 57)");
}

TEST_F(ProfileTest, DraggingScrollsWithinTheList) {
  Open();
  auto& scroll = *view->achievementScrollRect.Get();
  ASSERT_GT(scroll.MaxOffset(), 0) << "fourteen cards do not fit";
  auto& input = scene.System<Engine::InputSystem>();
  const Engine::Vec2 centre = CentreOf(*scroll.GetNode());
  input.PointerDown(centre);
  input.PointerMove(centre + Engine::Vec2{0, 300});
  // Releasing where the drag ended adds nothing more: 300 units of drag give an offset of 300.
  input.PointerUp(centre + Engine::Vec2{0, 300});
  EXPECT_FLOAT_EQ(scroll.Offset(), 300);
  input.PointerDown(centre);
  // Far beyond the list's length, so the offset stops at its maximum. The release back at the
  // centre does not scroll it back.
  input.PointerMove(centre + Engine::Vec2{0, 50000});
  input.PointerUp(centre);
  EXPECT_FLOAT_EQ(scroll.Offset(), scroll.MaxOffset());
  input.PointerDown(centre);
  // The same overshoot the other way stops at 0, the top of the list.
  input.PointerMove(centre - Engine::Vec2{0, 50000});
  input.PointerUp(centre);
  EXPECT_FLOAT_EQ(scroll.Offset(), 0);
}

// A player who was at level 120 before achievements existed: four level achievements migrated.
class MigratedProfileTest : public ProfileTest {
 protected:
  // The number reaches the fake levels controller through both base constructors, since the
  // manager reads it while the base fixture is being built.
  MigratedProfileTest() : ProfileTest(120) {}
};

TEST_F(MigratedProfileTest, FirstShowingScrollsToTheLastMigratedAndSweepsItsFlare) {
  ASSERT_FALSE(manager->MigratedAchievements().empty());
  const std::string last = manager->MigratedAchievements().back()->Name();
  Open();
  UIAchievementItem& card = Card(last);
  auto& scroll = *view->achievementScrollRect.Get();
  EXPECT_GT(scroll.Offset(), 0);
  const auto viewport = scroll.GetNode()->Rect().WorldRect();
  // The y axis points up, so the top edge is y plus height.
  const float viewportTop = viewport.y + viewport.height;
  const auto cardRect = card.RectTransform().WorldRect();
  const float cardTop = cardRect.y + cardRect.height;
  // Near the end of the list the scroll runs out before the card can reach the top, so exact
  // alignment is asked for only when there was room left. The check after this block holds in both
  // cases.
  if (scroll.Offset() < scroll.MaxOffset()) {
    EXPECT_NEAR(cardTop, viewportTop, 1.0f) << "the card's top at the list's top";
  }
  EXPECT_TRUE(scroll.GetNode()->Rect().WorldRect().Contains(card.RectTransform().Position()));

  const float flareEnd = card.lightFlareDestinationPosX;
  // The flare waits for its delay and then moves, so both times are added, with a tenth of a
  // second to spare.
  RunUntil(Now() + card.lightFlarePlayDelay + card.lightFlareMoveAnimTime + 0.1);
  EXPECT_FLOAT_EQ(card.lightFlareTransform->Rect().anchoredPosition.x, flareEnd);
  EXPECT_FLOAT_EQ(card.lightFlareIconTransform->Rect().anchoredPosition.x, card.lightFlareIconDestinationPosX);

  // Only once: the next showing leaves the list where the player put it.
  view->Hide();
  // Moved to the top by hand, so that a repeated automatic scroll would show as a non-zero offset.
  scroll.SetOffset(0);
  Open();
  EXPECT_FLOAT_EQ(scroll.Offset(), 0);
}

TEST_F(ProfileTest, AchievementListedLaterGetsACardAtTheNextShowing) {
  Open();
  const std::size_t before = view->Items().size();
  // Has no reset condition and can be passed again. It is unknown to the view, which has already
  // built its cards.
  auto kitty = std::make_shared<Achievement>(prefs, "Kitty_7_days_passed", AchievementCondition::Counting("kitty", 7),
                                             std::nullopt, AchievementDisplayType::View, true);
  manager->AddRepassableAchievements({kitty});
  // The fixture loaded sprites for the achievements known at construction, so the newcomer needs
  // its own before a card can show them.
  LoadAchievementSprites(*resources, {kitty});
  view->Hide();
  Open();
  ASSERT_EQ(view->Items().size(), before + 1);
  EXPECT_EQ(Card("Kitty_7_days_passed").headerText->text, "Best Friend");
  EXPECT_EQ(Card("Kitty_7_days_passed").iconImage->sprite->Name(), "Kitty_7_days_passed_disabled");
}

TEST_F(ProfileTest, PassWhileOpenIsScrolledToAtTheNextShowing) {
  Open();
  // Nothing was migrated here, so the first showing had no target. These passes come while the
  // profile is open, and the passed cards sort to the bottom, so reaching one needs an offset
  // above 0.
  manager->Progress(AchievementProgress::LevelCompleted(2000));  // passes up to Superstar
  view->Hide();
  Open();
  EXPECT_GT(view->achievementScrollRect->Offset(), 0);
}

}  // namespace
