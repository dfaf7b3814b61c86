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
#include "engine/render/canvas_scaler.h"
#include "engine/render/font.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "flow/config/constants.h"
#include "flow/config/kitty_config.h"
#include "game_fixture.h"
#include "localization/localization_manager.h"
#include "localization/text_keys.h"
#include "localization/translatable_text.h"
#include "presentation/ui_finish_view.h"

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
    {"ProfileView/Panel/Version$",
     [](const Context& c) {
       return Texts{c.Translate(TextKeys::PROFILE_VERSION, {"10.10.10", "10000"})};
     }},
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

// Where the lines of a text are drawn on the canvas: its box, shrunk to the fitted lines by its
// alignment (an unrotated text; the lines' extent is in window pixels).
Engine::Rect DrawnRect(const Engine::Text& text, const Engine::Text::Fitted& fitted, float pixelsPerUnit) {
  const Engine::Rect box = text.GetNode()->Rect().WorldRect();
  const float scale = text.GetNode()->Rect().LossyScale().x;
  const float w = fitted.width / pixelsPerUnit * scale, h = fitted.height / pixelsPerUnit * scale;
  Engine::Rect drawn{box.x, box.y, w, h};
  if (text.alignment == Engine::TextAlign::Center) drawn.x += (box.width - w) / 2;
  if (text.alignment == Engine::TextAlign::Right) drawn.x += box.width - w;
  if (text.verticalAlignment == Engine::Text::VerticalAlign::Middle) drawn.y += (box.height - h) / 2;
  if (text.verticalAlignment == Engine::Text::VerticalAlign::Top) drawn.y += box.height - h;
  return drawn;
}

// The clear space between a text's lines and a button beside them, in canvas units.
constexpr float BUTTON_MARGIN = 16;

// A text and a button that share a place by design: {text path, button path}.
const std::pair<const char*, const char*> SHARING_A_PLACE[] = {
    // The ad's countdown stands where its close button comes when it ends.
    {"AdSdk/Screen/Countdown/Text$", "AdSdk/Screen/Close$"},
    // The debug panel's unseen corner tap area (development builds) over the ad's mark.
    {"AdSdk/", "/DebugTapArea$"},
};

// A text on the card of a button (a sibling of the button, or inside one) ends well clear of
// it in every language: a long translation takes more lines, and those must not run up to the
// button's edge.
TEST_F(TextFitting, TextsKeepAClearMarginFromTheButtonsOnTheirCardInEveryLanguage) {
  Start();
  Play("tap menu\nsettle\ntap profile.close\nsettle");
  const auto languages = game.localizationManager->AvailableLangKeys();
  ASSERT_EQ(languages.size(), 10u);
  std::map<const Engine::Text*, std::string> built;
  for (const Engine::Text* text : scene.Root().GetComponentsInChildren<Engine::Text>(true)) built[text] = text->text;
  int pairs = 0;
  for (const auto& lang : languages) {
    game.localizationManager->ChangeLanguage(lang);
    const Context context{lang, *game.achievementManager};
    for (Engine::Button* button : scene.Root().GetComponentsInChildren<Engine::Button>(true)) {
      Engine::Node& buttonNode = *button->GetNode();
      if (!buttonNode.Parent()) continue;
      const Engine::Rect plate = buttonNode.Rect().WorldRect();
      if (plate.width <= 0 || plate.height <= 0) continue;
      for (Engine::Text* text : buttonNode.Parent()->GetComponentsInChildren<Engine::Text>(true)) {
        Engine::Node& node = *text->GetNode();
        if (&node == &buttonNode || node.IsDescendantOf(buttonNode) || std::abs(node.Rect().WorldRotation()) > 0.01f)
          continue;
        const auto candidates = TextsOf(node, context, built[text]);
        if (!candidates) continue;
        const std::string shown = text->text;
        for (const auto& candidate : *candidates) {
          if (candidate.empty()) continue;
          text->text = candidate;
          const Engine::Rect drawn = DrawnRect(*text, text->Fit(1), 1);
          if (drawn.x >= plate.x + plate.width || plate.x >= drawn.x + drawn.width) continue;
          // A tap area laid over a whole card or screen (skip, the debug panel's corner).
          if (plate.Contains(drawn.Min()) && plate.Contains(drawn.Max())) continue;
          if (std::any_of(std::begin(SHARING_A_PLACE), std::end(SHARING_A_PLACE), [&](const auto& pair) {
                return std::regex_search(node.Path(), std::regex(pair.first)) &&
                       std::regex_search(buttonNode.Path(), std::regex(pair.second));
              }))
            continue;
          ++pairs;
          const float gap = std::max(plate.y - (drawn.y + drawn.height), drawn.y - (plate.y + plate.height));
          EXPECT_GE(gap, BUTTON_MARGIN) << lang << " " << node.Path() << ": \"" << candidate << "\" ends " << gap
                                        << " units from " << buttonNode.Path();
        }
        text->text = shown;
      }
    }
  }
  EXPECT_GT(pairs, 50);
}

// The finish card's three captions read as one row in every language: one line each, one size,
// one baseline — the longest caption decides the size of all.
TEST_F(TextFitting, TheFinishCaptionsShareOneLineOneSizeAndOneBaselineInEveryLanguage) {
  Start();
  std::vector<Engine::Text*> captions;
  for (const char* column : {"Moves", "Undos", "Best"}) {
    Engine::Node* finish = scene.Root().FindDeep("Finish");
    ASSERT_NE(finish, nullptr);
    Engine::Node* node = finish->Find(std::string("FinishDefaultAnim/Card/") + column + "/Label");
    ASSERT_NE(node, nullptr) << column;
    captions.push_back(node->GetComponent<Engine::Text>());
    ASSERT_NE(captions.back(), nullptr) << column;
  }
  for (const auto& lang : game.localizationManager->AvailableLangKeys()) {
    game.localizationManager->ChangeLanguage(lang);
    for (float pixelsPerUnit : {1.0f, 0.5f}) {
      const Engine::Text::Fitted first = captions[0]->Fit(pixelsPerUnit);
      const Engine::Rect firstDrawn = DrawnRect(*captions[0], first, pixelsPerUnit);
      for (Engine::Text* caption : captions) {
        const Engine::Text::Fitted fitted = caption->Fit(pixelsPerUnit);
        const Engine::Rect drawn = DrawnRect(*caption, fitted, pixelsPerUnit);
        const std::string where = lang + " \"" + caption->text + "\" at " + std::to_string(pixelsPerUnit) + " px/unit";
        EXPECT_TRUE(fitted.fits) << where;
        EXPECT_EQ(fitted.lines.size(), 1u) << where;
        EXPECT_EQ(fitted.pixelSize, first.pixelSize) << where << " beside \"" << captions[0]->text << "\"";
        EXPECT_NEAR(drawn.y, firstDrawn.y, 0.5f) << where;
        // Smaller than this the captions read as small print beside their big numbers.
        EXPECT_GE(fitted.pixelSize, std::lround(22 * pixelsPerUnit)) << where << ": too small to read";
      }
    }
  }
}

// As drawn: on the finish card of a real win, each caption's ink is one line, and the three
// lines start on one row of pixels, in every language.
TEST_F(TextFitting, TheFinishCaptionsAreDrawnAsOneRowInEveryLanguage) {
  Start();
  Play("ads fill off\nsolve\nsettle\nwait 1\nsettle\nexpect screen \"Finish\"");
  platform->drawEveryFrame = true;
  const auto scaler = Engine::CanvasScaler::Fit(platform->Width(), platform->Height());
  const char* const columns[] = {"Moves", "Undos", "Best"};
  Engine::Node* card = game.finishView->defaultAnim->GetNode()->Find("Card");
  ASSERT_NE(card, nullptr);
  for (const auto& lang : game.localizationManager->AvailableLangKeys()) {
    game.localizationManager->ChangeLanguage(lang);
    runner->RunFrames(1);
    platform->Render(scene);
    std::vector<int> tops;
    for (const char* column : columns) {
      const Engine::Node* label = card->Find(std::string(column) + "/Label");
      ASSERT_NE(label, nullptr);
      const Engine::Rect box = label->Rect().WorldRect();
      // A little above and below the box (short of the level's name and the numbers).
      const Engine::Point topLeft = scaler.ToScreen(Engine::Vec2{box.x, box.y + box.height + 8});
      const Engine::Point bottomRight = scaler.ToScreen(Engine::Vec2{box.x + box.width, box.y - 8});
      int top = -1, bottom = -1;
      for (int y = static_cast<int>(topLeft.y); y < static_cast<int>(bottomRight.y); ++y) {
        for (int x = static_cast<int>(topLeft.x); x < static_cast<int>(bottomRight.x); ++x) {
          const Engine::Color c = platform->PixelAt(x, y);
          if (c.r < 0.8f && c.b > c.g) {  // the captions' grey violet on the white card
            if (top < 0) top = y;
            bottom = y;
          }
        }
      }
      ASSERT_GE(top, 0) << lang << " " << column << ": no caption drawn";
      const int lineHeight = static_cast<int>(label->GetComponent<Engine::Text>()->Fit(scaler.scale).pixelSize * 1.3f);
      EXPECT_LE(bottom - top, lineHeight) << lang << " " << column << ": the caption takes more than one line";
      tops.push_back(top);
    }
    EXPECT_LE(*std::max_element(tops.begin(), tops.end()) - *std::min_element(tops.begin(), tops.end()), 2)
        << lang << ": the captions start on rows " << tops[0] << ", " << tops[1] << ", " << tops[2];
  }
}

// The profile's version label is in the player's language, with the same version and build.
TEST_F(TextFitting, TheVersionLabelSpeaksEveryLanguage) {
  Start();
  Play("tap menu\nsettle");
  Engine::Node* profile = scene.Root().FindDeep("ProfileView");
  ASSERT_NE(profile, nullptr);
  Engine::Node* node = profile->Find("Panel/Version");
  ASSERT_NE(node, nullptr);
  const Engine::Text* label = node->GetComponent<Engine::Text>();
  ASSERT_NE(label, nullptr);
  game.localizationManager->ChangeLanguage("en");
  std::smatch parts;
  const std::string english = label->text;
  ASSERT_TRUE(std::regex_match(english, parts, std::regex(R"(Version: (\S+) \(build: (\S+)\))"))) << english;
  const Texts values{parts[1], parts[2]};
  for (const auto& lang : game.localizationManager->AvailableLangKeys()) {
    game.localizationManager->ChangeLanguage(lang);
    const std::string expected = LocalizationManager::GetTranslate(lang, TextKeys::PROFILE_VERSION, values);
    EXPECT_EQ(label->text, expected) << lang;
    EXPECT_NE(expected.find(values[0]), std::string::npos) << lang << ": " << expected;
    EXPECT_NE(expected.find(values[1]), std::string::npos) << lang << ": " << expected;
    if (lang != "en") {
      EXPECT_NE(label->text, english) << lang << " shows the English label";
    }
  }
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
