// The consent screen as the game builds it: the answer through its buttons (the check mark at
// once, the consent half a second later), and both forms drawn for people to look at. That its
// texts stay in their boxes in every language is the game's text table's (tests/app).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backend/core/consent_kit.h"
#include "engine/core/preferences.h"
#include "engine/render/canvas_scaler.h"
#include "engine/render/headless_platform.h"
#include "engine/ui/image.h"
#include "localization/localization_manager.h"
#include "monetisation/ads/ads_analytics.h"
#include "monetisation/consent/gdpr_prefabs.h"
#include "monetisation/consent/ui_gdpr_view.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using namespace Lumivar;
using Tavrin::Consent::ConsentKit;
using Tavrin::Consent::ConsentStatus;

// Used both for the platform that renders and for the scaler that turns canvas points into pixels,
// so the two have to agree.
constexpr int W = 720, H = 1280;

// Counts the calls the consent kit makes, so a test can tell one answer from a repeated one.
class Collector : public Tavrin::Consent::IConsentApplicable {
 public:
  void EnableUserDataCollection() override { ++enabled; }
  void DisableUserDataCollection() override { ++disabled; }
  void DeleteUserData() override {}
  int enabled = 0, disabled = 0;
};

// Shows the consent screen over a real consent kit with preferences in memory. The constructor
// ends with the view open, so a test can tap at once.
class GdprViewTest : public PresentationTest::SceneFixture {
 protected:
  GdprViewTest()
      : platform(W, H), kit(Tavrin::Consent::ConsentKitSetup{&preferences, [] { return std::string("DE"); }}) {
    scene.CreateNode("Localization")
        .AddComponent<LocalizationManager>(LoadLocalizationAssets(LUMIVAR_ASSETS_DIR), "en")
        .Initialize();
    Engine::Node& backdrop = scene.CreateNode("Backdrop");
    backdrop.Rect().SetStretch();
    backdrop.AddComponent<Engine::Image>().SetSprite("background");
    view = &Prefabs::CreateGdprView(scene.Root());
    view->consentKit = &kit;
    // The collector and both subscriptions are in place before the view is shown, so nothing that
    // follows from an answer is missed.
    kit.Add(collector);
    changes = kit.OnConsentStatusDidChangeEvent.Attach([this] { ++changed; });
    reports = AdsAnalytics::OnReport.Attach([this](const AdsAnalyticsReport& report) { sent.push_back(report); });
    Frame();
    view->Show();
    // Gives the view 0.4 s to open before the first tap.
    RunUntil(Now() + 0.4);
  }
  ~GdprViewTest() override { LocalizationManager::ResetShared(); }

  // The path is relative to the view's node, as in "MiniView/Card/Agree".
  Engine::Node& Find(const char* path) {
    Engine::Node* node = view->GetNode()->Find(path);
    EXPECT_NE(node, nullptr) << path;
    return *node;
  }
  // Renders first, because the screenshot is taken from what was last drawn.
  void Shoot(const std::string& name) {
    std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR);
    platform.Render(scene);
    EXPECT_TRUE(platform.Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / (name + ".png")));
  }

  Engine::HeadlessPlatform platform;
  Engine::MemoryPreferences preferences;
  ConsentKit kit;
  Collector collector;
  UIGdprView* view = nullptr;
  int changed = 0;
  std::vector<AdsAnalyticsReport> sent;
  Common::Subscription changes, reports;
};

// What answering does, by the form and the button.
struct AnswerCase {
  const char* name;
  // Paths of the buttons in tap order; the last one gives the answer.
  std::vector<const char*> taps;
  ConsentStatus status;
  double closesAfter;  // seconds from the last tap
  const char* outcome;
};
class GdprAnswer : public GdprViewTest, public ::testing::WithParamInterface<AnswerCase> {};

// Runs up to just before the expected moment, checks that nothing is stored, then passes it and
// checks the kit, the collector, the preferences and the report together. ShortAgree taps the same
// button twice and must still count as one answer.
TEST_P(GdprAnswer, TheAnswerIsStoredWhenTheScreenClosesAndNotBefore) {
  const AnswerCase& c = GetParam();
  for (const char* path : c.taps) {
    Tap(Find(path));
    Frames(2);
  }
  const bool agreed = c.status == ConsentStatus::Consented;
  // True only when the last tap was on the short form; the check mark looked at here belongs to
  // that form.
  if (std::string(c.taps.back()).rfind("MiniView", 0) == 0) {
    EXPECT_EQ(Find("MiniView/Card/Agree/CheckMark").ActiveSelf(), agreed) << "the check mark shows at once";
  }
  if (c.closesAfter > 0) {
    // For 0.5 s this runs 0.4 s and finds the status still Unknown; the 0.2 s below then pass the
    // moment. A case with 0 skips the wait, as its answer comes at once.
    RunUntil(Now() + c.closesAfter - 0.1);
    EXPECT_EQ(kit.GetConsentStatus(), ConsentStatus::Unknown) << "still waiting";
    EXPECT_TRUE(view->IsShown());
  }
  RunUntil(Now() + 0.2);
  EXPECT_EQ(kit.GetConsentStatus(), c.status);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(collector.enabled, agreed ? 1 : 0);
  EXPECT_EQ(collector.disabled, agreed ? 0 : 1);
  // The default of -1 makes a missing entry differ from a stored status.
  EXPECT_EQ(preferences.GetInt(ConsentKit::CONSENT_KIT_STATUS_KEY, -1), static_cast<int>(c.status));
  // The status is stored before the form is gone, so the view gets another half second to close.
  RunUntil(Now() + 0.5);
  EXPECT_EQ(view->ShownForm(), "");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "gdpr_passed");
  EXPECT_EQ(sent[0].Get("status"), c.outcome);
  // The screen is gone: its buttons answer nothing more.
  Tap(Find("MiniView/Card/Agree"));
  RunUntil(Now() + 1);
  EXPECT_EQ(changed, 1);
}
INSTANTIATE_TEST_SUITE_P(
    Forms, GdprAnswer,
    ::testing::Values(
        AnswerCase{
            "ShortAgree", {"MiniView/Card/Agree", "MiniView/Card/Agree"}, ConsentStatus::Consented, 0.5, "accepted"},
        AnswerCase{
            "FullAgree", {"MiniView/Card/ReadMore", "FullView/Card/Agree"}, ConsentStatus::Consented, 0.5, "accepted"},
        AnswerCase{
            "FullCancel", {"MiniView/Card/ReadMore", "FullView/Card/Cancel"}, ConsentStatus::Denied, 0, "optedOut"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both forms in the languages with the longest words, for people to look at; the agree button
// is drawn in the game's green.
TEST_F(GdprViewTest, BothFormsAreDrawnInGermanRussianAndTurkish) {
  for (const char* language : {"en", "de", "ru", "tr"}) {
    // The language changes before Show, and the mini form is opened anew in each round because the
    // last one ended on the full form.
    LocalizationManager::Instance()->ChangeLanguage(language);
    view->Show();
    RunUntil(Now() + 0.4);
    Shoot(std::string("consent_mini_") + language);
    Tap(Find("MiniView/Card/ReadMore"));
    RunUntil(Now() + 0.4);
    EXPECT_EQ(view->ShownForm(), "full");
    Shoot(std::string("consent_full_") + language);
    const Engine::Point p =
        Engine::CanvasScaler::Fit(W, H).ToScreen(Find("FullView/Card/Agree").Rect().WorldRect().Center());
    // The sample lies 40 pixels below the button's centre. It has to stay inside the button, or
    // the colour of something else is measured.
    const Engine::Color agree = platform.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y) + 40);
    // Green must lead red by more than 0.15: with red at 0.30, green has to be above 0.45.
    EXPECT_GT(agree.g, agree.r + 0.15f) << language;
  }
}

}  // namespace
