/*
 * Turns the JSON asset into the translations and fonts the manager is built from.
 * LoadLocalizationAssets reads the file as one string; ParseLocalizationAssets checks its shape,
 * copies the pairs of each language in file order and then resolves the fonts. An unreadable file
 * or a wrong shape leaves as LocalizationParseError, whereas a repeated key or a font that cannot
 * be found only logs a warning and loading goes on. SetData and AddLocalization fill the same
 * structures from a map instead.
 */
#include "localization/localization_data.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "flow/devlog/dev_log.h"

namespace Lumivar {

void TranslationData::SetData(const std::string& lang, const std::map<std::string, std::string>& map) {
  language = lang;
  // emplace drops the old list and leaves an empty one present, so an empty map still counts as a
  // loaded language with no texts.
  translations.emplace();
  for (const auto& [key, value] : map) translations->push_back({key, value});
}

// An existing language is refilled in place, which keeps its position in the list; the pairs then
// follow the map's key order, not the order of authoring.
void LocalizationData::AddLocalization(const std::string& language, const std::map<std::string, std::string>& map) {
  for (auto& data : translationData) {
    if (data.language == language) {
      data.SetData(language, map);
      return;
    }
  }
  translationData.emplace_back().SetData(language, map);
}

std::vector<std::filesystem::path> FontCandidates(const std::string& relativePath,
                                                  const std::filesystem::path& assetsPath) {
  const std::filesystem::path relative(relativePath);
  std::vector<std::filesystem::path> candidates;
  // "truetype/dejavu/DejaVuSans.ttf" is tried under both system folders with its whole path, then
  // as fonts/DejaVuSans.ttf in the assets folder. Existence is not checked here.
  for (const char* folder : {"/usr/share/fonts", "/usr/local/share/fonts"}) candidates.push_back(folder / relative);
  if (!assetsPath.empty()) candidates.push_back(assetsPath / "fonts" / relative.filename());
  return candidates;
}

namespace {

using Json = nlohmann::ordered_json;

// Drops the second and later copies of a key within one object, so a key authored twice keeps
// its first text instead of silently taking the last.
Json ParseKeepingFirstKeys(const std::string& text) {
  std::vector<std::set<std::string>> seen;
  Json::parser_callback_t keepFirst = [&seen](int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        // A fresh set per object lets "level" appear under both "en" and "ru" without counting as
        // a repeat.
        seen.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (!seen.empty()) seen.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!seen.empty() && !seen.back().insert(parsed.get<std::string>()).second) {
          DevLog::LogWarning("Localization: key [" + parsed.get<std::string>() +
                             "] is listed twice; the first text is kept");
          return false;
        }
        break;
      default:
        break;
    }
    return true;
  };
  return Json::parse(text, keepFirst);
}

Engine::FontPtr LoadFont(const Json& entry, const std::filesystem::path& assetsPath) {
  if (!entry.is_string()) throw LocalizationParseError("a font entry is not a text");
  const auto candidates = FontCandidates(entry.get<std::string>(), assetsPath);
  // Languages sharing a face share one instance (and its glyph caches).
  const auto defaultFace = Engine::Font::Default();
  for (const auto& file : candidates) {
    std::error_code ec;
    // The error_code form makes a candidate that does not exist compare as false instead of
    // throwing.
    if (defaultFace && std::filesystem::equivalent(file, defaultFace->File(), ec)) return defaultFace;
  }
  auto font = Engine::Font::FromCandidates(candidates);
  if (!font)
    DevLog::LogWarning("Localization: font " + entry.get<std::string>() + " not found; the default face is used");
  return font;
}

}  // namespace

LocalizationAssets ParseLocalizationAssets(const std::string& text, const std::filesystem::path& assetsPath) {
  Json root;
  // The JSON library's exceptions are translated, so callers have one error type to catch.
  try {
    root = ParseKeepingFirstKeys(text);
  } catch (const Json::exception& e) {
    throw LocalizationParseError(std::string("localization data is not valid JSON: ") + e.what());
  }
  // contains comes before each lookup because operator[] on this non-const value would insert a
  // missing key.
  if (!root.is_object() || !root.contains("languages") || !root["languages"].is_array()) {
    throw LocalizationParseError("localization data has no \"languages\" list");
  }
  LocalizationAssets assets;
  for (const auto& entry : root["languages"]) {
    if (!entry.is_object() || !entry.contains("language") || !entry["language"].is_string()) {
      throw LocalizationParseError("a language entry has no \"language\" key");
    }
    TranslationData data;
    data.language = entry["language"].get<std::string>();
    // A missing or null list leaves the optional empty, which ChangeLanguage reports as not
    // loaded; an empty object gives a present, empty list, which it accepts.
    if (entry.contains("translations") && !entry["translations"].is_null()) {
      const auto& pairs = entry["translations"];
      if (!pairs.is_object()) throw LocalizationParseError("translations of " + data.language + " are not an object");
      data.translations.emplace();
      for (const auto& [key, value] : pairs.items()) {
        if (!value.is_string()) throw LocalizationParseError("text of " + data.language + "/" + key + " is not a text");
        data.translations->push_back({key, value.get<std::string>()});
      }
    }
    assets.localizationData.translationData.push_back(std::move(data));
  }
  if (root.contains("fonts")) {
    const auto& fonts = root["fonts"];
    if (!fonts.is_object()) throw LocalizationParseError("\"fonts\" is not an object");
    for (const auto& [language, file] : fonts.items()) {
      // A language whose face is missing falls back to the default face.
      auto font = LoadFont(file, assetsPath);
      // A default face that was not found stores null here; the check after the loop replaces it.
      if (language == "default")
        assets.defaultFontAsset = font;
      else if (font)
        assets.fontData.push_back({language, font});
    }
  }
  if (!assets.defaultFontAsset) assets.defaultFontAsset = Engine::Font::Default();
  return assets;
}

LocalizationAssets LoadLocalizationAssets(const std::filesystem::path& assetsPath) {
  const auto file = assetsPath / "localization" / "localization_data.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LocalizationParseError("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return ParseLocalizationAssets(text.str(), assetsPath);
}

}  // namespace Lumivar
