// The system culture as a language tag ("de-DE"), from the locale environment in POSIX order
// of precedence: LC_ALL, LC_MESSAGES, LANG. "de_DE.UTF-8@euro" → "de-DE"; a bare language
// stays bare ("fr"). The C/POSIX locale, an empty or malformed value yields "en-US".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

inline constexpr const char* FALLBACK_CULTURE = "en-US";

// Converts one locale name; nullopt when it names no language.
std::optional<std::string> CultureFromLocaleName(std::string_view locale);

// The culture the locale environment names, without the fallback: nullopt under the C/POSIX
// locale or none at all (who the player is cannot be told, so neither can their region).
std::optional<std::string> LocaleCulture(const std::function<std::optional<std::string>(const char*)>& getEnv);

std::string SystemCulture(const std::function<std::optional<std::string>(const char*)>& getEnv);

}  // namespace Engine
