// Every text of every screen, in every shipped language, stays inside its box: the whole scene
// as the game builds it is walked, each text takes each translation it can show (and the longest
// numbers it can hold), and is laid out at the design size and at a small window's. A text bound
// to a key (TranslatableText) is checked by itself; a text that code sets must have a row in
// CODE_SET_TEXTS below, so a new screen's texts cannot slip past — add its rows there.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "achievements/achievement_manager.h"
#include "engine/render/font.h"
#include "engine/ui/text.h"
#include "flow/config/constants.h"
#include "flow/config/kitty_config.h"
#include "game_fixture.h"
#include "localization/localization_manager.h"
#include "localization/text_keys.h"
#include "localization/translatable_text.h"

namespace Lumivar::TestGame {
namespace {

using Texts = std::vector<std::string>;

struct Context {
  std::string lang;
  const AchievementManager& achievements;

  std::string Translate(std::string_view key, const Texts& values = {}) const {
    return LocalizationManager::GetTranslate(lang, key, values);
  }
  Texts Each(const Texts& keys) const {
    Texts out;
    for (const auto& key : keys) out.push_back(Translate(key));
    return out;
  }
  Texts AchievementTexts(std::string (Achievement::*key)() const) const {
    Texts out;
    for (const auto& a : achievements.AllAchievements()) out.push_back(Translate(((*a).*key)()));
    return out;
  }
};

struct CodeSetText {
  const char* path;                            // searched in the node's path
  std::function<Texts(const Context&)> texts;  // none: the words it was built with, in every language
};

// The longest level number a player reaches in practice, and the widest progress a card shows.
const std::string LONGEST_LEVEL = "8888";

const CodeSetText CODE_SET_TEXTS[] = {
    {"Standart Board/Title/Label$",
     [](const Context& c) { return Texts{c.Translate(Constants::LEVEL_TRANSLATION_KEY) + " " + LONGEST_LEVEL}; }},
    {"Kitty Board/Title/Label$",
     [](const Context& c) { return Texts{c.Translate(Constants::LEVEL_TRANSLATION_KEY) + " " + LONGEST_LEVEL}; }},
    {"Finish/FinishDefaultAnim/Card/Level$",
     [](const Context& c) { return Texts{c.Translate(Constants::LEVEL_TRANSLATION_KEY) + " " + LONGEST_LEVEL}; }},
    // Moves, undos left and best of a win; a dash where a game type keeps no results.
    {"Finish/FinishDefaultAnim/Card/(Moves|Undos|Best)/Value$",
     [](const Context&) {
       return Texts{"8888", "\u2013"};
     }},
    {"AchievementItem/Header$", [](const Context& c) { return c.AchievementTexts(&Achievement::DisplayNameKey); }},
    {"AchievementItem/Description$", [](const Context& c) { return c.AchievementTexts(&Achievement::DescriptionKey); }},
    {"AchievementItem/ProgressText$",
     [](const Context& c) {
       Texts out;
       for (const auto& a : c.achievements.AllAchievements()) {
         const std::string n = std::to_string(static_cast<int>(a->ConditionValue()));
         out.push_back(n + "/" + n);
       }
       return out;
     }},
    {"PassedCount/Text$", [](const Context&) { return Texts{"99"}; }},
    {"TextBlock/Header$", [](const Context& c) { return c.AchievementTexts(&Achievement::DisplayNameKey); }},
    {"TextBlock/Description$", [](const Context& c) { return c.AchievementTexts(&Achievement::DescriptionKey); }},
    {"PopUpView/Message$",
     [](const Context& c) {
       return c.Each({"noInternet", "rewardedVideoNotAvailable", "rewardedVideoNotReceived"});
     }},
    {"HintsView/.*Message$",
     [](const Context& c) {
       return c.Each({Constants::USE_RELOAD_IF_STUCK_HINT_KEY, KittyConstants::FORGOTTEN_ABOUT_ME_HINT_KEY,
                      KittyConstants::FIRST_TIME_HINT_KEY, KittyConstants::HELP_ME_PLEASE_HINT_KEY,
                      KittyConstants::SWITCH_MODES_HINT_KEY});
     }},
    {"Undo/Count/Text$",
     [](const Context&) {
       return Texts{"3", "10"};
     }},
    {"ProfileView/Panel/Version$", [](const Context&) { return Texts{"Version: 10.10.10 (build: 10000)"}; }},
    {"InputField/Text$", [](const Context&) { return Texts{""}; }},  // the player's own words wrap
    {"PopUpView/(Badge/)?Mark$", {}},
    {"Kitty Board/ProgressBar/Track/Value$", [](const Context&) { return Texts{"10/10"}; }},
    {"TodayCompletedPopUp/Card/Description$",
     [](const Context& c) {
       return Texts{c.Translate(KittyConstants::KITTY_TODAY_COMPLETED_POPUP_TEXT_KEY, {"23:59:59"})};
     }},
    // The desktop ad network's own card, banner and countdown (untranslated, as a real network's).
    {"/AdSdk/.*/(AdMark/Text|Name)$", {}},
    {"/AdSdk/Screen/Countdown/Text$", [](const Context&) { return Texts{"30"}; }},
    {"/KittyDebug/", [](const Context&) { return Texts{}; }},
    {"/Debug/", [](const Context&) { return Texts{}; }},       // development builds only, in English
    {"/KittyDebug/", [](const Context&) { return Texts{}; }},  // development builds only, in English
    {"PopUpView/Badge/Mark$", [](const Context&) { return Texts{"!"}; }},
    {"TodayCompletedPopUp/Card/Description$",
     [](const Context& c) {
       return Texts{c.Translate(KittyConstants::KITTY_TODAY_COMPLETED_POPUP_TEXT_KEY, {"23:59:59"})};
     }},
    {"Kitty Board/ProgressBar/Track/Value$", [](const Context&) { return Texts{"10/10"}; }},
    // The desktop ad network's own cards are the network's, in its own words.
    {"AdSdk/Screen/Countdown/Text$", [](const Context&) { return Texts{"30"}; }},
    {"AdSdk/.*AdMark/Text$", [](const Context&) { return Texts{"AD"}; }},
    {"AdSdk/.*/Name$", [](const Context&) { return Texts{"Lumivar"}; }},
    // The store's review sheet, in the game's language.
    {"ReviewSheet/Card/Title$", [](const Context& c) { return c.Each({TextKeys::REVIEW_SHEET_TITLE}); }},
    {"ReviewSheet/Card/Text$", [](const Context& c) { return c.Each({TextKeys::REVIEW_SHEET_TEXT}); }},
    {"ReviewSheet/Card/Submit/Label$", [](const Context& c) { return c.Each({TextKeys::REVIEW_SHEET_SUBMIT}); }},
    {"ReviewSheet/Card/NotNow/Label$", [](const Context& c) { return c.Each({TextKeys::REVIEW_SHEET_NOT_NOW}); }},
};

// Texts bound to a key that the walk must reach (a label built hidden or off screen could slip
// past it unnoticed).
const char* const MUST_BE_CHECKED[] = {
    "ProfileView/Panel/Settings/SoundLabel$",
    "ProfileView/Panel/Settings/ColorSymbolsLabel$",
};

// What a text can show in a language: its key's translation, a code-set row's texts, or for a
// shadow the texts of what it mirrors. Empty optional: nobody told us.
std::optional<Texts> TextsOf(Engine::Node& node, const Context& context, const std::string& built) {
  if (auto* bound = node.GetComponent<TranslatableText>()) return Texts{context.Translate(bound->translationKey)};
  const std::string path = node.Path();
  for (const auto& row : CODE_SET_TEXTS) {
    if (std::regex_search(path, std::regex(row.path))) return row.texts ? row.texts(context) : Texts{built};
  }
  const std::string suffix = " Shadow";
  const std::string& name = node.Name();
  if (name.size() > suffix.size() && name.ends_with(suffix) && node.Parent()) {
    if (Engine::Node* source = node.Parent()->Find(name.substr(0, name.size() - suffix.size()))) {
      return TextsOf(*source, context, built);
    }
  }
  return std::nullopt;
}

class TextFitting : public GameFixture {};

TEST_F(TextFitting, EveryTextOfEveryScreenStaysInItsBoxInEveryLanguage) {
  Start();
  // The profile builds its cards when first shown.
  Play("tap menu\nsettle\ntap profile.close\nsettle");
  const auto languages = game.localizationManager->AvailableLangKeys();
  ASSERT_EQ(languages.size(), 10u);

  std::vector<Engine::Text*> texts = scene.Root().GetComponentsInChildren<Engine::Text>(true);
  ASSERT_GT(texts.size(), 30u);
  std::set<std::string> unknown;
  std::map<const Engine::Text*, std::string> built;
  for (const Engine::Text* text : texts) built[text] = text->text;
  int checked = 0;
  std::set<std::string> checkedPaths;
  for (const auto& lang : languages) {
    game.localizationManager->ChangeLanguage(lang);
    const Context context{lang, *game.achievementManager};
    for (Engine::Text* text : texts) {
      Engine::Node& node = *text->GetNode();
      const auto candidates = TextsOf(node, context, built[text]);
      if (!candidates) {
        unknown.insert(node.Path());
        continue;
      }
      const std::string shown = text->text;
      checkedPaths.insert(node.Path());
      for (const auto& candidate : *candidates) {
        text->text = candidate;
        for (float pixelsPerUnit : {1.0f, 0.5f}) {
          const Engine::Text::Fitted fitted = text->Fit(pixelsPerUnit);
          ++checked;
          EXPECT_TRUE(fitted.fits) << lang << " " << node.Path() << " at " << pixelsPerUnit << " px/unit: \""
                                   << candidate << "\" is " << fitted.width << "x" << fitted.height << " px at "
                                   << fitted.pixelSize << " px in a box of "
                                   << node.Rect().LocalRect().width * pixelsPerUnit << "x"
                                   << node.Rect().LocalRect().height * pixelsPerUnit << " (" << fitted.lines.size()
                                   << " lines)";
        }
      }
      text->text = shown;
    }
  }
  for (const auto& path : unknown) ADD_FAILURE() << path << " is set by code: give it a row in CODE_SET_TEXTS";
  EXPECT_GT(checked, 2000);
  for (const char* path : MUST_BE_CHECKED)
    EXPECT_TRUE(std::any_of(checkedPaths.begin(), checkedPaths.end(),
                            [&](const std::string& p) { return std::regex_search(p, std::regex(path)); }))
        << path << " was not laid out";
}

// Every letter of every translation is drawn by the faces that draw it: the display face of
// titles and buttons, and the body faces (regular and bold) — no missing-glyph boxes.
TEST_F(TextFitting, TheFacesHaveEveryLetterOfEveryLanguage) {
  Start();
  auto display = Engine::Font::Display();
  ASSERT_TRUE(display && display->IsDisplay()) << "fonts-comfortaa is installed by scripts/install-deps.sh";
  const std::pair<const char*, Engine::FontPtr> faces[] = {
      {"display", display}, {"body", Engine::Font::Default(false)}, {"bold body", Engine::Font::Default(true)}};
  const auto languages = game.localizationManager->AvailableLangKeys();
  ASSERT_EQ(languages.size(), 10u);
  for (const auto& lang : languages) {
    game.localizationManager->ChangeLanguage(lang);
    const auto& fields = LocalizationManager::Fields().at(lang);
    std::set<char32_t> letters;
    for (const auto& [key, value] : fields) {
      for (std::size_t i = 0; i < value.size();) {
        const auto lead = static_cast<unsigned char>(value[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < value.size(); ++k) code = (code << 6) | (value[i + k] & 0x3F);
        if (code > ' ') letters.insert(code);
        i += length;
      }
    }
    ASSERT_GT(letters.size(), 20u) << lang;
    for (const auto& [role, face] : faces) {
      TTF_Font* sized = face->AtSize(32);
      ASSERT_NE(sized, nullptr) << role;
      for (char32_t letter : letters) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(sized, letter))
            << lang << ": the " << role << " face has no U+" << std::hex << static_cast<unsigned>(letter);
      }
    }
  }
}

}  // namespace
}  // namespace Lumivar::TestGame
