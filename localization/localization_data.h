// LocalizationData: the authored translations, one TranslationData per language, each an
// ordered list of (key, text) pairs. Texts may hold the placeholders {0}, {1} … and the
// two-character escape backslash-n for a line break; the manager resolves both at lookup.
//
// The shipped asset is assets/localization/localization_data.json:
//   { "fonts":     { "default": "truetype/dejavu/DejaVuSans.ttf", "ru": "…" },
//     "languages": [ { "language": "en", "translations": { "level": "Level", … } }, … ] }
// Font paths are relative to the system font folders (or a file name under <assets>/fonts).
// A key written twice in one language keeps its first text (a warning names it); a damaged
// file is an error the caller reports (ParseError), since the game cannot show texts without it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/font.h"

namespace Lumivar {

struct DictionaryObject {
  std::string KeyString;
  std::string ValueString;
};

struct TranslationData {
  std::string language;
  // Absent (not merely empty) when the language was listed without a pair list.
  std::optional<std::vector<DictionaryObject>> translations;

  // Clears the pairs and adds one per map entry.
  void SetData(const std::string& lang, const std::map<std::string, std::string>& map);
};

struct LocalizationData {
  std::vector<TranslationData> translationData;

  // Replaces (or adds) the pairs of one language; for authoring tools.
  void AddLocalization(const std::string& language, const std::map<std::string, std::string>& map);
};

// The font of one language.
struct FontData {
  std::string LanguageKey;
  Engine::FontPtr FontAsset;
};

// Everything the manager is authored with.
struct LocalizationAssets {
  LocalizationData localizationData;
  std::vector<FontData> fontData;
  Engine::FontPtr defaultFontAsset;
};

struct LocalizationParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses the asset's text. Throws LocalizationParseError on malformed JSON or a wrong shape.
LocalizationAssets ParseLocalizationAssets(const std::string& text, const std::filesystem::path& assetsPath = {});
// Reads <assets>/localization/localization_data.json. Throws LocalizationParseError.
LocalizationAssets LoadLocalizationAssets(const std::filesystem::path& assetsPath);

// The file of a font named in the asset: the system font folders, then <assets>/fonts.
std::vector<std::filesystem::path> FontCandidates(const std::string& relativePath,
                                                  const std::filesystem::path& assetsPath);

}  // namespace Lumivar
