/*
 * Tests LocalizationManager, a scene component whose language, texts and font are reached through
 * static members. Initialize loads English first and then the language that fits the device
 * culture; GetTranslate looks in the current language, falls back to English and fills in the
 * values. Because that state is shared by the whole process, the fixture resets it before and
 * after each test. The last two tests cover the placeholder formatter and the choice of culture,
 * which need no scene.
 */
#include "localization/localization_manager.h"

#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "localization/composite_format.h"
#include "localization/culture_option.h"
#include "tests/support/log_capture.h"

namespace Lumivar {
namespace {

// Languages keep the order given, but pairs come from a map and so cannot repeat a key; the fonts
// stay unset.
LocalizationAssets Assets(const std::vector<std::pair<std::string, std::map<std::string, std::string>>>& languages) {
  LocalizationAssets assets;
  for (const auto& [language, pairs] : languages) assets.localizationData.AddLocalization(language, pairs);
  return assets;
}

class LocalizationManagerTest : public ::testing::Test {
 protected:
  LocalizationManagerTest() { LocalizationManager::ResetShared(); }
  ~LocalizationManagerTest() override { LocalizationManager::ResetShared(); }

  // The scene owns the manager. When another instance already exists, the returned one is on its
  // way to being destroyed.
  LocalizationManager& Start(LocalizationAssets assets, const std::string& culture) {
    auto& manager = scene.CreateNode("Localization").AddComponent<LocalizationManager>(std::move(assets), culture);
    manager.Initialize();
    return manager;
  }

  Engine::Scene scene;
};

// The full culture is tried first, then its language part, then English: pt-BR picks pt-BR, else
// pt, else en. A warning is expected only when neither form of the culture has data.
TEST_F(LocalizationManagerTest, DeviceCultureChoosesTheLanguage) {
  const std::map<std::string, std::string> en{{"level", "Level"}}, pt{{"level", "Nível"}}, br{{"level", "Fase"}};
  const struct {
    const char* name;
    LocalizationAssets assets;
    std::string culture;
    std::string language;
    std::string text;
    const char* warning;
  } cases[] = {
      {"regional data wins", Assets({{"en", en}, {"pt", pt}, {"pt-BR", br}}), "pt-BR", "pt-BR", "Fase", nullptr},
      {"language data next", Assets({{"en", en}, {"pt", pt}}), "pt-BR", "pt", "Nível", nullptr},
      {"neither: English", Assets({{"en", en}}), "pt-BR", "en", "Level", "Culture language [pt] unsupported"},
      {"no culture: English", Assets({{"en", en}, {"pt", pt}}), "", "en", "Level", nullptr},
      {"system fallback en-US", Assets({{"en", en}, {"pt", pt}}), "en-US", "en", "Level", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one scene, and a manager left over from the case before would make the next
    // one be refused.
    LocalizationManager::ResetShared();
    TestSupport::LogCapture log;
    // The table is const, so the assets are copied before they are moved into the manager.
    auto assets = c.assets;
    auto& manager = Start(std::move(assets), c.culture);
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), c.language);
    EXPECT_EQ(LocalizationManager::GetTranslate("level"), c.text);
    EXPECT_TRUE(LocalizationManager::IsInited());
    if (c.warning) {
      EXPECT_TRUE(log.Contains(c.warning));
    }
    // English is always loaded for the fall-back.
    EXPECT_EQ(LocalizationManager::Fields().at("en").at("level"), "Level");
    manager.GetNode()->Destroy();
    // Running a frame lets the destruction finish before the next case creates its manager.
    scene.RunFrame({});
  }
}

TEST_F(LocalizationManagerTest, MissingKeyFallsBackToEnglishWithAWarning) {
  Start(Assets({{"en", {{"level", "Level"}, {"only_en", "English only"}}}, {"de", {{"level", "Level"}}}}), "de-DE");
  ASSERT_EQ(LocalizationManager::CurrentLanguage(), "de");
  TestSupport::LogCapture log;
  EXPECT_EQ(LocalizationManager::GetTranslate("only_en"), "English only");
  // The warning names the language in which the lookup failed: de when English can still answer,
  // en when the key exists nowhere and the result is empty.
  EXPECT_TRUE(log.Contains("Key [only_en] was not found. Lang: de"));
  EXPECT_EQ(LocalizationManager::GetTranslate("nowhere"), "");
  EXPECT_TRUE(log.Contains("Key [nowhere] was not found. Lang: en"));
}

TEST_F(LocalizationManagerTest, LookupFormatsAndBreaksLines) {
  Start(Assets({{"en",
                 {{"count", "{0} levels"},
                  {"two", "{1} of {0}"},
                  {"single", "one\\ntwo"},
                  {"double", "one\\\\ntwo"},
                  {"mixed", "{0}\\n{0}"}}}}),
        "en");
  // In the data, "single" holds a backslash and an n, and "double" holds two backslashes and an n;
  // both forms must become a line break tag.
  const struct {
    const char* key;
    std::vector<std::string> values;
    const char* expected;
  } cases[] = {
      {"count", {"12"}, "12 levels"}, {"two", {"10", "3"}, "3 of 10"}, {"single", {}, "one<br>two"},
      {"double", {}, "one<br>two"},   {"mixed", {"a"}, "a<br>a"},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalizationManager::GetTranslate(c.key, c.values), c.expected) << c.key;
}

TEST_F(LocalizationManagerTest, EmptyKeyGivesTheEmptyText) {
  Start(Assets({{"en", {{"level", "Level"}}}}), "en");
  TestSupport::LogCapture log;
  EXPECT_EQ(LocalizationManager::GetTranslate(""), "");
  EXPECT_TRUE(log.Contains("Key is Null Or Empty. Lang: en"));
}

TEST_F(LocalizationManagerTest, LanguageWithoutPairsIsReportedAndEnglishStays) {
  LocalizationAssets assets = Assets({{"en", {{"level", "Level"}}}});
  // Added directly because the helper always supplies a list of pairs, and this case needs none at
  // all.
  assets.localizationData.translationData.push_back({"fr", std::nullopt});
  TestSupport::LogCapture log;
  Start(std::move(assets), "fr-FR");
  EXPECT_TRUE(log.Contains("Lang [fr] not loaded"));
  // The failed language still gets an empty table, so a lookup misses there and goes on to
  // English.
  EXPECT_TRUE(LocalizationManager::Fields().at("fr").empty());
  EXPECT_EQ(LocalizationManager::GetTranslate("level"), "Level");
}

TEST_F(LocalizationManagerTest, KeyListedTwiceKeepsItsFirstText) {
  LocalizationAssets assets;
  // Built by hand, since the map used by the helper would already have dropped the second text.
  assets.localizationData.translationData.push_back(
      {"en", std::vector<DictionaryObject>{{"level", "Level"}, {"level", "Stage"}}});
  TestSupport::LogCapture log;
  Start(std::move(assets), "en");
  EXPECT_EQ(LocalizationManager::GetTranslate("level"), "Level");
  EXPECT_TRUE(log.Contains("Key [level] is listed twice"));
}

TEST_F(LocalizationManagerTest, ChangesRaiseFontThenLanguageWithTheLanguagesFont) {
  auto assets = Assets({{"en", {{"level", "Level"}}}, {"ru", {{"level", "Уровень"}}}});
  auto latin = std::make_shared<Engine::Font>("latin.ttf"), cyrillic = std::make_shared<Engine::Font>("cyrillic.ttf");
  assets.defaultFontAsset = latin;
  assets.fontData = {{"ru", cyrillic}};
  std::vector<std::string> events;
  // Both handlers are attached before Start, because the events of interest are raised during
  // Initialize.
  auto fonts = LocalizationManager::OnFontChanged.Attach(
      [&](const Engine::FontPtr& f) { events.push_back("font " + f->File().string()); });
  auto languages =
      LocalizationManager::OnLanguageChanged.Attach([&](const std::string& l) { events.push_back("language " + l); });
  auto& manager = Start(std::move(assets), "ru-RU");
  // English is loaded first with the default font, then Russian with its own. The font comes
  // before the language, so a listener that redraws its text on the language event already has a
  // font with the right letters.
  EXPECT_EQ(events, (std::vector<std::string>{"font latin.ttf", "language en", "font cyrillic.ttf", "language ru"}));
  EXPECT_EQ(LocalizationManager::CurrentFont(), cyrillic);
  events.clear();
  manager.ChangeLanguage("ru");  // already current
  EXPECT_TRUE(events.empty());
}

TEST_F(LocalizationManagerTest, SecondManagerIsRefusedAndDestroyed) {
  auto& first = Start(Assets({{"en", {{"level", "Level"}}}}), "en");
  TestSupport::LogCapture log;
  // The second manager must leave the first one's instance and texts untouched; "Other" would show
  // that it had loaded its own.
  auto& second = Start(Assets({{"en", {{"level", "Other"}}}}), "en");
  EXPECT_TRUE(log.Contains("Instance of LanguageController already created!"));
  EXPECT_TRUE(second.IsDestroying());
  EXPECT_EQ(LocalizationManager::Instance(), &first);
  EXPECT_EQ(LocalizationManager::GetTranslate("level"), "Level");
}

// A width pads on the left and a negative one on the right, so "ab" in {0,4} gets two leading
// spaces. Values are already text, so a number format such as D2 changes nothing and "7" stays
// "7".
TEST(CompositeFormat, PlaceholdersAndBraces) {
  const struct {
    const char* format;
    std::vector<std::string> values;
    const char* expected;
  } cases[] = {
      {"{0}/{1}", {"7", "10"}, "7/10"},
      {"{0} {0}", {"x"}, "x x"},
      {"{{0}} is {0}", {"12"}, "{0} is 12"},
      {"[{0,4}]", {"ab"}, "[  ab]"},
      {"[{0,-4}]", {"ab"}, "[ab  ]"},
      {"{0:D2}", {"7"}, "7"},
      // Authored mistakes stay visible instead of failing the screen.
      {"{1} missing", {"a"}, "{1} missing"},
      {"open { brace", {}, "open { brace"},
      {"{x}", {"a"}, "{x}"},
      {"{0}", {}, "{0}"},
      {"", {"a"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatComposite(c.format, c.values), c.expected) << c.format;
}

TEST(CultureOption, OptionOverridesTheEnvironment) {
  // Only LANG is set, so every case that ends in de-DE got there through the environment.
  const auto env = [](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "LANG") return "de_DE.UTF-8";
    return std::nullopt;
  };
  const struct {
    std::optional<std::string> option;
    const char* culture;
  } cases[] = {
      {std::nullopt, "de-DE"}, {"pt_BR.UTF-8", "pt-BR"}, {"pt-br", "pt-BR"}, {"fr", "fr"}, {"!!", "de-DE"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseCulture(c.option, env), c.culture) << c.option.value_or("none");
  // Called on its own, the parser gives no value for such an option and leaves the fall-back to
  // ChooseCulture.
  EXPECT_FALSE(CultureFromOption("not a language"));
  EXPECT_EQ(CultureFromOption("tr_TR"), "tr-TR");
}

}  // namespace
}  // namespace Lumivar
