/*
 * Checks how a text node takes its translation and font from the localization manager. Each test
 * puts a manager and labels into one scene, calls Initialize or ChangeLanguage, then compares the
 * label's text or font. Checks after ChangeLanguage run no frame first, so the change must have
 * reached the label by the time that call returns.
 */
#include "localization/translatable_text.h"

#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "localization/localization_manager.h"
#include "localization/localized_text_font.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <fstream>

namespace Lumivar {
namespace {

class TranslatableTextTest : public ::testing::Test {
 protected:
  TranslatableTextTest() { LocalizationManager::ResetShared(); }
  // The destructor body runs before the members are destroyed, so the scene still holds its
  // components during this reset.
  ~TranslatableTextTest() override { LocalizationManager::ResetShared(); }

  // German has no "title", which forces the English fallback, and English has no font entry, which
  // forces the default font. The fonts are read here, so a test that swaps them must do so before
  // this call. The caller still has to call Initialize().
  LocalizationManager& Manager(const std::string& culture) {
    LocalizationAssets assets;
    assets.localizationData.AddLocalization("en", {{"next", "Next"}, {"title", "Well done!"}});
    assets.localizationData.AddLocalization("de", {{"next", "Weiter"}});
    assets.defaultFontAsset = latin;
    assets.fontData = {{"de", german}};
    return scene.CreateNode("Localization").AddComponent<LocalizationManager>(std::move(assets), culture);
  }
  Engine::Text& Label(const std::string& key) {
    auto& node = scene.CreateNode("Label " + key);
    // The Text goes on first, because a TranslatableText on a node without one stays uninited.
    auto& text = node.AddComponent<Engine::Text>();
    node.AddComponent<TranslatableText>(key);
    return text;
  }
  void Frame() { scene.RunFrame(time); }

  Engine::FontPtr latin = std::make_shared<Engine::Font>("latin.ttf");
  Engine::FontPtr german = std::make_shared<Engine::Font>("german.ttf");
  Engine::Scene scene;
  Engine::FrameTime time;
};

TEST_F(TranslatableTextTest, TextCreatedBeforeTheManagerShowsItsTranslationOnceReady) {
  // The tables know only "de", so the regional culture has to resolve to it.
  auto& manager = Manager("de-DE");
  auto& label = Label("next");
  Frame();
  EXPECT_EQ(label.text, "");
  manager.Initialize();
  Frame();
  EXPECT_EQ(label.text, "Weiter");
  EXPECT_EQ(label.font, german);
}

TEST_F(TranslatableTextTest, FollowsLanguageChangesAndFallsBackToEnglish) {
  auto& manager = Manager("en");
  manager.Initialize();
  auto& next = Label("next");
  auto& title = Label("title");
  EXPECT_EQ(next.text, "Next");
  manager.ChangeLanguage("de");
  EXPECT_EQ(next.text, "Weiter");
  EXPECT_EQ(title.text, "Well done!");
}

TEST_F(TranslatableTextTest, MisconfiguredTextsWarnAndKeepTheirText) {
  Manager("en").Initialize();
  // Capturing starts before the labels exist, since both warnings are expected from their
  // creation, without a frame.
  TestSupport::LogCapture log;
  auto& empty = Label("");
  auto& unknown = Label("missing");
  unknown.text = "authored";
  EXPECT_TRUE(log.Contains("Key is empty"));
  EXPECT_TRUE(log.Contains("Key missing not found"));
  EXPECT_EQ(empty.text, "");
  EXPECT_EQ(unknown.text, "authored");

  // The key is valid here, leaving the absent Text as the only cause of the warning.
  auto& bare = scene.CreateNode("No text").AddComponent<TranslatableText>("next");
  EXPECT_FALSE(bare.IsInited());
  EXPECT_TRUE(log.Contains("Text object not inited"));
}

TEST_F(TranslatableTextTest, DisabledTextsStopListening) {
  auto& manager = Manager("en");
  manager.Initialize();
  auto& next = Label("next");
  next.GetNode()->SetActive(false);
  manager.ChangeLanguage("de");
  EXPECT_EQ(next.text, "Next");
  // Reactivation alone has to catch up on the language change missed while inactive.
  next.GetNode()->SetActive(true);
  EXPECT_EQ(next.text, "Weiter");
}

TEST_F(TranslatableTextTest, LocalizedTextFontAppliesEveryFontChange) {
  auto& manager = Manager("en");
  auto& node = scene.CreateNode("Label");
  auto& text = node.AddComponent<Engine::Text>();
  node.AddComponent<LocalizedTextFont>();
  Frame();
  EXPECT_NE(text.font, latin);
  manager.Initialize();
  Frame();
  EXPECT_EQ(text.font, latin);
  manager.ChangeLanguage("de");
  EXPECT_EQ(text.font, german);
}

// Headings are bold; a language's face must not turn them regular.
TEST_F(TranslatableTextTest, BoldTextsKeepTheirWeightInTheLanguagesFace) {
  TestSupport::TempDir dir;
  // One letter is enough content: the test needs these files to exist, not to be usable fonts.
  for (const char* name : {"German.ttf", "German-Bold.ttf", "Plain.ttf", "Latin-Bold.ttf"})
    std::ofstream(dir / name) << "x";
  latin = std::make_shared<Engine::Font>(dir / "Latin.ttf");
  german = std::make_shared<Engine::Font>(dir / "German.ttf");
  auto& manager = Manager("de");
  auto& heading = Label("next");
  heading.SetFont(std::make_shared<Engine::Font>(dir / "Latin-Bold.ttf"));
  auto& body = Label("next");
  manager.Initialize();
  ASSERT_NE(heading.font, nullptr);
  EXPECT_EQ(heading.font->File(), dir / "German-Bold.ttf");
  EXPECT_EQ(body.font, german);

  // A face without a bold file stays as it is.
  auto plain = std::make_shared<Engine::Font>(dir / "Plain.ttf");
  // The heading holds German-Bold.ttf by now, and no Plain-Bold.ttf was written, so the very font
  // passed in is expected.
  LocalizationManager::ApplyFont(heading, plain);
  EXPECT_EQ(heading.font, plain);
}

}  // namespace
}  // namespace Lumivar
