// The shipped localization data: it parses, every language covers every English key, and
// every key the game's code uses exists in English.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "localization/localization_data.h"
#include "tests/support/log_capture.h"

namespace Lumivar {
namespace {

// The tests read the source tree named by the build, not an installed copy.
const std::filesystem::path SOURCE = LUMIVAR_SOURCE_DIR;

// Binary mode keeps line breaks as stored. A file that cannot be opened gives an empty text
// instead of an error, so it shows only in the checks on what was found.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::map<std::string, std::set<std::string>> ShippedKeys() {
  const auto assets = LoadLocalizationAssets(SOURCE / "assets");
  std::map<std::string, std::set<std::string>> keys;
  for (const auto& data : assets.localizationData.translationData) {
    // The entry is created before the translations are checked, so a language without any keeps an
    // empty set and later fails for its missing keys instead of vanishing from the comparison.
    auto& set = keys[data.language];
    if (!data.translations) continue;
    for (const auto& pair : *data.translations) {
      EXPECT_FALSE(pair.ValueString.empty()) << data.language << "/" << pair.KeyString;
      set.insert(pair.KeyString);
    }
  }
  return keys;
}

// String values of `static constexpr const char* NAME = "value";` whose NAME matches.
std::set<std::string> ConstantValues(const std::string& text, const std::regex& name) {
  std::set<std::string> values;
  // Group 1 is the constant's name and group 2 its value: constexpr const char* LEVEL_KEY =
  // "level" yields level when the name pattern is \w+_KEY. The spacing must match exactly, so a
  // declaration broken after the equals sign is not found.
  static const std::regex constant(R"re(constexpr const char\* (\w+) = "([^"]*)")re");
  for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it) {
    if (std::regex_match((*it)[1].str(), name)) values.insert((*it)[2].str());
  }
  return values;
}

// Every text key the code names: translation keys of the configuration holders, the scene
// text keys, the achievements' name and description keys, and literal lookups anywhere.
std::set<std::string> KeysUsedInCode() {
  std::set<std::string> keys;
  std::string constants = Read(SOURCE / "flow" / "config" / "constants.h");
  const auto section = constants.find("// Translation keys.");
  EXPECT_NE(section, std::string::npos);
  // The section runs from its heading to the first blank line, so keys placed after a blank line
  // would not be collected.
  constants = constants.substr(section, constants.find("\n\n", section) - section);
  keys.merge(ConstantValues(constants, std::regex(R"(\w+_KEY)")));
  // The narrower pattern leaves out names such as LAST_FINISH_TIME_KEY, which hold storage keys
  // and not texts.
  keys.merge(ConstantValues(Read(SOURCE / "flow" / "config" / "kitty_config.h"), std::regex(R"(\w+_(HINT|TEXT)_KEY)")));
  keys.merge(ConstantValues(Read(SOURCE / "localization" / "text_keys.h"), std::regex(R"(\w+)")));

  std::set<std::string> achievements;
  const std::string manager = Read(SOURCE / "achievements" / "achievement_manager.cpp");
  // The first pattern takes the name from Make("name", also across a line break; the second takes
  // it from list entries of the form {"name", 10}.
  static const std::regex made(R"re(Make\(\s*"([^"]+)")re"), listed(R"re(\{"([^"]+)",\s*\d+\})re");
  for (const auto* pattern : {&made, &listed}) {
    for (std::sregex_iterator it(manager.begin(), manager.end(), *pattern), end; it != end; ++it)
      achievements.insert((*it)[1].str());
  }
  achievements.merge(
      ConstantValues(Read(SOURCE / "kitty" / "kitty_quest_controller.h"), std::regex("ACHIEVEMENT_NAME")));
  // The exact count fails when an achievement is added or removed, and also when a change of code
  // style stops the patterns from matching.
  EXPECT_EQ(achievements.size(), 15u) << "the achievement list changed; check its texts";
  for (const auto& name : achievements) {
    // Both keys are built from the name: Kitty_7_days_passed needs Kitty_7_days_passed_name_key
    // and Kitty_7_days_passed_description_key.
    keys.insert(name + "_name_key");
    keys.insert(name + "_description_key");
  }

  // Finds keys written as literals, as in GetTranslate("level") or translationKey = "level". A key
  // passed through a constant is not seen here and has to come from the headers read above.
  static const std::regex lookup(R"re((GetTranslate|translationKey\s*=)\s*\(?\s*"([^"]+)")re");
  for (const char* folder : {"app", "flow", "presentation", "kitty", "achievements", "monetisation", "localization"}) {
    // The directory iterator would throw on a folder that does not exist.
    if (!std::filesystem::is_directory(SOURCE / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SOURCE / folder)) {
      const auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      // Kept in a variable because the regex iterator points into the string while it runs.
      const std::string text = Read(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), lookup), end; it != end; ++it) keys.insert((*it)[2].str());
    }
  }
  return keys;
}

TEST(ShippedLocalization, ListsTheGamesLanguages) {
  const auto keys = ShippedKeys();
  for (const char* language : {"en", "de", "fr", "es", "it", "pt", "pt-BR", "ru", "tr", "pl"}) {
    EXPECT_TRUE(keys.count(language)) << language;
  }
}

// Compares in both directions, so a key left over in a translation fails just as a missing one
// does.
TEST(ShippedLocalization, EveryLanguageCoversExactlyTheEnglishKeys) {
  const auto keys = ShippedKeys();
  const auto& english = keys.at("en");
  for (const auto& [language, own] : keys) {
    for (const auto& key : english) EXPECT_TRUE(own.count(key)) << language << " lacks " << key;
    for (const auto& key : own) EXPECT_TRUE(english.count(key)) << language << " has " << key << ", unknown in English";
  }
}

TEST(ShippedLocalization, EveryKeyUsedInCodeExistsInEnglish) {
  const auto used = KeysUsedInCode();
  // A lower bound on the keys found; without it, patterns that match nothing would let the loop
  // below pass with nothing to check.
  EXPECT_GE(used.size(), 40u);
  const auto english = ShippedKeys().at("en");
  for (const auto& key : used) EXPECT_TRUE(english.count(key)) << key;
}

TEST(ShippedLocalization, PlaceholdersMatchEnglishInEveryLanguage) {
  const auto assets = LoadLocalizationAssets(SOURCE / "assets");
  static const std::regex placeholder(R"(\{\d+[^}]*\})");
  // A multiset compares how often each placeholder occurs but not the order, so "{1} of {0}"
  // agrees with "{0}/{1}". The whole placeholder counts, so {0} and {0:D2} differ.
  auto placeholders = [](const std::string& text) {
    std::multiset<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) found.insert(it->str());
    return found;
  };
  std::map<std::string, std::string> english;
  // Takes the first language in the data as English, so English must stay first in the assets.
  for (const auto& pair : *assets.localizationData.translationData.at(0).translations)
    english[pair.KeyString] = pair.ValueString;
  for (const auto& data : assets.localizationData.translationData) {
    for (const auto& pair : *data.translations) {
      EXPECT_EQ(placeholders(pair.ValueString), placeholders(english[pair.KeyString]))
          << data.language << "/" << pair.KeyString;
    }
  }
}

TEST(ShippedLocalization, FontsResolveToRealFiles) {
  const auto assets = LoadLocalizationAssets(SOURCE / "assets");
  ASSERT_NE(assets.defaultFontAsset, nullptr);
  EXPECT_TRUE(std::filesystem::is_regular_file(assets.defaultFontAsset->File()));
  for (const auto& font : assets.fontData) {
    // The fatal assertion ends the test before a null font is dereferenced on the next line.
    ASSERT_NE(font.FontAsset, nullptr) << font.LanguageKey;
    EXPECT_TRUE(std::filesystem::is_regular_file(font.FontAsset->File())) << font.LanguageKey;
  }
}

TEST(LocalizationAssets, DamagedDataIsReported) {
  // Covers text that is not complete JSON, a root that is not an object, a language entry without
  // its name, and translations that are a list or hold a number. A missing folder must give the
  // same exception type.
  const char* damaged[] = {
      "{",
      "[]",
      R"({"fonts": {}})",
      R"({"languages": [{"translations": {}}]})",
      R"({"languages": [{"language": "en", "translations": ["level", "Level"]}]})",
      R"({"languages": [{"language": "en", "translations": {"level": 3}}]})",
      R"({"languages": [], "fonts": []})",
  };
  for (const char* text : damaged) EXPECT_THROW(ParseLocalizationAssets(text), LocalizationParseError) << text;
  EXPECT_THROW(LoadLocalizationAssets(SOURCE / "no-such-assets"), LocalizationParseError);
}

TEST(LocalizationAssets, KeyWrittenTwiceKeepsItsFirstTextAndOrder) {
  TestSupport::LogCapture log;
  const auto assets = ParseLocalizationAssets(
      R"({"languages": [{"language": "en", "translations": {"b": "first", "a": "A", "b": "second"}},
                        {"language": "de"}]})");
  const auto& en = *assets.localizationData.translationData.at(0).translations;
  ASSERT_EQ(en.size(), 2u);
  // The order follows the file, b before a, and is not sorted; the second b is dropped with a log
  // entry.
  EXPECT_EQ(en[0].KeyString, "b");
  EXPECT_EQ(en[0].ValueString, "first");
  EXPECT_EQ(en[1].KeyString, "a");
  EXPECT_TRUE(log.Contains("key [b] is listed twice"));
  // A language without translations stays distinct from one with an empty list, which lets the
  // manager report it as not loaded.
  EXPECT_FALSE(assets.localizationData.translationData.at(1).translations.has_value());
}

TEST(LocalizationAssets, AddLocalizationReplacesOneLanguage) {
  LocalizationData data;
  data.AddLocalization("en", {{"a", "1"}});
  data.AddLocalization("de", {{"a", "eins"}});
  data.AddLocalization("en", {{"b", "2"}});
  // The second "en" takes over the first one's slot and its whole list: key a is gone, not merged
  // with b.
  ASSERT_EQ(data.translationData.size(), 2u);
  ASSERT_EQ(data.translationData[0].translations->size(), 1u);
  EXPECT_EQ(data.translationData[0].translations->at(0).KeyString, "b");
}

}  // namespace
}  // namespace Lumivar
