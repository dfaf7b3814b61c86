// The liquid palettes: complete for the shipped levels, and every pair of liquids clearly apart
// for normal vision and for the common colour-vision deficiencies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "flow/config/kitty_config.h"
#include "presentation/color_palettes.h"
#include "tests/presentation/color_vision.h"

namespace {

using namespace Lumivar;
using ColorVision::Vision;

// Published anchor pairs (Sharma, Wu and Dalal 2005) keep the metric itself honest.
TEST(ColorVisionMetric, MatchesPublishedCiede2000Pairs) {
  // Each row holds two Lab colours and their expected distance. The rows mix tiny and large
  // differences: the third pair lies 1.2644 apart, the second 27.1492.
  struct Pair {
    ColorVision::Lab a, b;
    double expected;
  } pairs[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
  };
  // The expected values carry four decimals, so a tolerance of 0.001 absorbs their rounding but
  // still catches a wrong term in the formula.
  for (const auto& p : pairs) EXPECT_NEAR(ColorVision::DeltaE2000(p.a, p.b), p.expected, 1e-3);
}

// Holds a function rather than a finished palette, so each test builds its own copy while it runs
// and nothing is computed during static initialisation.
struct PaletteCase {
  const char* name;
  std::vector<UIColor> (*palette)();
  int size;
};
// The sizes are written out by hand, so adding or removing a palette entry means changing the
// number here too. The loops below take in a further palette as soon as it has a row.
const PaletteCase PALETTES[] = {{"standard", &StandartPalette, 14}, {"kitty", &KittyPalette, 8}};

TEST(Palettes, HaveTheirSizeWithDistinctIdsFromZeroUpAndOpaqueColours) {
  for (const auto& c : PALETTES) {
    SCOPED_TRACE(c.name);
    const auto palette = c.palette();
    // Stops the test on a wrong size. This also keeps an empty palette from reaching the reads of
    // the first and last id below, which need a non-empty set.
    ASSERT_EQ(static_cast<int>(palette.size()), c.size);
    std::set<std::int32_t> ids;
    for (const auto& entry : palette) {
      ids.insert(entry.id);
      EXPECT_EQ(entry.color1.a, 1.0f) << "id " << entry.id;
    }
    // Together the three checks leave no gaps: eight distinct whole numbers with lowest 0 and
    // highest 7 can only be 0 to 7. The order of the entries in the palette is not checked.
    EXPECT_EQ(static_cast<int>(ids.size()), c.size) << "ids repeat";
    EXPECT_EQ(*ids.begin(), 0);
    EXPECT_EQ(*ids.rbegin(), c.size - 1);
  }
}

TEST(Palettes, KittyMilkIsAWarmWhite) {
  const auto palette = KittyPalette();
  auto milk =
      std::find_if(palette.begin(), palette.end(), [](const UIColor& c) { return c.id == KittyConfig::MILK_COLOR_ID; });
  // The iterator is dereferenced below, so a palette without the milk id has to end the test here.
  ASSERT_NE(milk, palette.end());
  const auto lab = ColorVision::ToLab(milk->color1);
  EXPECT_GT(lab.L, 90) << "milk reads as white";
  EXPECT_GT(lab.b, 3) << "warm: towards yellow";
  // The hypotenuse of a and b is the chroma, the distance from neutral grey. With a at 0, a b of
  // 10 passes, while 2 is too cold and 25 too yellow.
  EXPECT_LT(std::hypot(lab.a, lab.b), 20) << "still white, not cream-yellow";
}

// ΔE00 of 10 is an obvious difference at a glance; the palettes keep a margin above it.
constexpr double MIN_DISTANCE = 12;

// The distance is measured between colours as each kind of vision sees them, so two liquids that
// differ well for normal sight can still fail here. A new palette colour has to clear the limit
// against every other entry in all four modes.
TEST(Palettes, EveryPairStaysApartUnderEachKindOfVision) {
  for (const auto& c : PALETTES) {
    const auto palette = c.palette();
    for (Vision vision : {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia}) {
      // Starting j after i takes each pair once and never compares a colour with itself, which
      // would give 0. Fourteen colours make 91 pairs and eight make 28, each tried under four
      // kinds of vision.
      for (std::size_t i = 0; i < palette.size(); ++i)
        for (std::size_t j = i + 1; j < palette.size(); ++j) {
          const double d = ColorVision::DeltaE(palette[i].color1, palette[j].color1, vision);
          EXPECT_GE(d, MIN_DISTANCE) << c.name << " ids " << palette[i].id << " and " << palette[j].id << " under "
                                     << ColorVision::Name(vision);
        }
    }
  }
}

// The limit of 20 is stricter than the one between liquids, since this colour has to stand out as
// wrong beside any of them.
TEST(Palettes, FallbackColourCannotBeMistakenForALiquid) {
  for (const auto& c : PALETTES)
    for (const auto& entry : c.palette())
      for (Vision vision : {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia})
        EXPECT_GE(ColorVision::DeltaE(FALLBACK_COLOR, entry.color1, vision), 20)
            << c.name << " id " << entry.id << " under " << ColorVision::Name(vision);
}

// Each id a palette lacks is drawn in a shade of its own: nearby ids (a content error often
// shifts ids by one or two) stay apart from each other, and none looks like a liquid.
TEST(Palettes, MissingIdsGetShadesOfTheirOwnThatNoLiquidHas) {
  // The ids lie on both sides of the valid range: below zero, directly after 13, the last id of
  // the larger palette, and far beyond it.
  const std::vector<int> ids{-3, -2, -1, 14, 15, 16, 17, 18, 19, 20, 99, 100, 101, 1000};
  for (std::size_t i = 0; i < ids.size(); ++i) {
    for (std::size_t j = i + 1; j < ids.size(); ++j) {
      // Only ids at most two apart are compared: -3 with -1 and 99 with 101, but not 20 with 99.
      // Distant ids may therefore share a similar shade.
      if (std::abs(ids[i] - ids[j]) <= 2) {
        EXPECT_GE(ColorVision::DeltaE(FallbackColor(ids[i]), FallbackColor(ids[j]), Vision::Normal), 8)
            << "ids " << ids[i] << " and " << ids[j];
      }
    }
    // Every missing id is held against both palettes, because the shade depends on the id alone
    // and not on the palette that lacks it.
    for (const auto& c : PALETTES)
      for (const auto& entry : c.palette())
        EXPECT_GE(ColorVision::DeltaE(FallbackColor(ids[i]), entry.color1, Vision::Normal), 10)
            << "missing id " << ids[i] << " against " << c.name << " id " << entry.id;
  }
}

// Searches the raw text instead of parsing it, so the same code serves the .txt and .json levels.
// A file that cannot be opened yields an empty set, not an error; the caller has to check for
// that.
std::set<int> ColourIdsIn(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string content = text.str();
  std::set<int> ids;
  // Group 1 is the number with an optional minus sign, so "colorId" : 12 gives 12. A number in
  // quotes does not match.
  static const std::regex pattern("\"colorId\"\\s*:\\s*(-?\\d+)");
  // The matches point into content, which is why the text is kept in a named variable that
  // outlives the loop.
  for (auto it = std::sregex_iterator(content.begin(), content.end(), pattern); it != std::sregex_iterator(); ++it)
    ids.insert(std::stoi((*it)[1]));
  return ids;
}

TEST(Palettes, CoverEveryColourIdOfTheShippedLevels) {
  const std::filesystem::path levels = std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets" / "levels";
  struct Content {
    const char* file;
    std::vector<UIColor> (*palette)();
  } contents[] = {{"standart_levels.txt", &StandartPalette},
                  {"tutorial_0.json", &StandartPalette},
                  {"tutorial_1.json", &StandartPalette},
                  {"kitty_levels.txt", &KittyPalette}};
  for (const auto& c : contents) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(std::filesystem::exists(levels / c.file));
    const auto used = ColourIdsIn(levels / c.file);
    // Without this check, a file in which the pattern finds nothing would pass, as the loop over
    // the used ids would have nothing to test.
    EXPECT_FALSE(used.empty());
    std::set<int> available;
    for (const auto& entry : c.palette()) available.insert(entry.id);
    for (int id : used) EXPECT_TRUE(available.count(id)) << "colour id " << id << " has no palette entry";
  }
}

}  // namespace
