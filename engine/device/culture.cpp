/*
 * Derives a culture tag from the locale environment variables. SystemCulture asks LocaleCulture,
 * which finds the deciding variable through the caller's getEnv and has CultureFromLocaleName
 * convert its value; when that yields nothing, FALLBACK_CULTURE is used.
 */
#include "engine/device/culture.h"

#include <algorithm>
#include <cctype>

namespace Engine {

namespace {
// The cast matters: the cctype functions are undefined for negative char values. An empty view
// passes, so callers check the length too.
bool AllOf(std::string_view s, int (*predicate)(int)) {
  return std::all_of(s.begin(), s.end(), [&](char c) { return predicate(static_cast<unsigned char>(c)) != 0; });
}
}  // namespace

// "de_AT.UTF-8@euro" is cut to "de_AT" and becomes "de-AT". A malformed region refuses the whole
// name instead of falling back to the language.
std::optional<std::string> CultureFromLocaleName(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return std::nullopt;
  std::string_view language = locale.substr(0, locale.find_first_of("_-"));
  std::string_view region = language.size() < locale.size() ? locale.substr(language.size() + 1) : std::string_view{};
  if (language.size() < 2 || language.size() > 3 || !AllOf(language, std::isalpha)) return std::nullopt;
  std::string tag;
  for (char c : language) tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (region.empty()) return tag;
  bool letters = region.size() == 2 && AllOf(region, std::isalpha);
  bool digits = region.size() == 3 && AllOf(region, std::isdigit);  // "es_419"
  if (!letters && !digits) return std::nullopt;
  tag += '-';
  for (char c : region) tag += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tag;
}

// LC_ALL=C with LANG=de_DE gives nullopt: the search ends at LC_ALL.
std::optional<std::string> LocaleCulture(const std::function<std::optional<std::string>(const char*)>& getEnv) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto value = getEnv(name);
    if (!value || value->empty()) continue;
    // The first variable set decides, as it does for the C library.
    return CultureFromLocaleName(*value);
  }
  return std::nullopt;
}

std::string SystemCulture(const std::function<std::optional<std::string>(const char*)>& getEnv) {
  return LocaleCulture(getEnv).value_or(FALLBACK_CULTURE);
}

}  // namespace Engine
