/*
 * Checks how text is cut into lines and how forced breaks read as plain text. A stub measure of 10
 * px per byte is passed to LayoutText, so expected lines can be worked out by counting, and tables
 * of cases compare whole results.
 */
#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

namespace {

// Every byte is 10 px wide: widths read as character counts.
float Fixed(std::string_view text) { return static_cast<float>(text.size()) * 10; }

TEST(LayoutText, BreaksAndWraps) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    const char* text;
    float width;
    Lines lines;
    // When false, a word wider than the line stays whole and overflows instead of being cut.
    bool breakWords = true;
  } cases[] = {
      {"fits", "Level 12", 200, {"Level 12"}},
      {"br", "Great<br>job", 0, {"Great", "job"}},
      {"br at the end", "Done<br>", 0, {"Done", ""}},
      {"two br", "a<br><br>b", 0, {"a", "", "b"}},
      {"newline", "one\ntwo", 0, {"one", "two"}},
      {"wraps at spaces", "the quick brown fox", 100, {"the quick", "brown fox"}},
      {"wrap and br", "one two three<br>four", 80, {"one two", "three", "four"}},
      {"long word broken", "abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
      {"long word after a short one", "ab cdefghij", 50, {"ab", "cdefg", "hij"}},
      {"no width means no wrap", "the quick brown fox", 0, {"the quick brown fox"}},
      {"empty", "", 100, {""}},
      {"long word kept whole", "ab cdefghij kl", 50, {"ab", "cdefghij", "kl"}, false},
      {"long word alone kept whole", "3000/3000", 50, {"3000/3000"}, false},
  };
  // At width 100 ten characters fit: "the quick" is nine, adding " brown" makes fifteen, so the
  // line ends there and the space is dropped. Width 0 turns wrapping off.
  for (const auto& c : cases) {
    EXPECT_EQ(Engine::LayoutText(c.text, c.width, Fixed, c.breakWords), c.lines) << c.name;
  }
}

TEST(LayoutText, NeverSplitsAUtf8Character) {
  // "ёжик" is 8 bytes; 30 px fits three bytes, so a naive split would cut a character.
  auto lines = Engine::LayoutText("ёжик", 30, Fixed);
  // Each letter takes two bytes, 20 px, and two would need 40, so each line gets one letter.
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& line : lines) EXPECT_EQ(line.size(), 2u) << line;
}

// What a player reads: the forced breaks as new lines, the rest untouched.
TEST(ReadableText, ForcedBreaksBecomeNewLines) {
  const std::pair<const char*, const char*> cases[] = {
      {"Great<br>job", "Great\njob"},
      {"a<br><br>b", "a\n\nb"},
      {"<br>Done<br>", "\nDone\n"},
      {"one\ntwo", "one\ntwo"},
      {"<b>bold</b> <br", "<b>bold</b> <br"},
      {"", ""},
      {"Kätzchen<br>schläft", "Kätzchen\nschläft"},
  };
  for (const auto& [text, read] : cases) EXPECT_EQ(Engine::ReadableText(text), read) << text;
}

}  // namespace
