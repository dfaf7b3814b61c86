/*
 * Turns the language option into a culture tag; an absent option and one that names no culture
 * both end in the system culture.
 */
#include "localization/culture_option.h"

#include "engine/device/culture.h"

namespace Lumivar {

std::optional<std::string> CultureFromOption(std::string_view value) { return Engine::CultureFromLocaleName(value); }

std::string ChooseCulture(const std::optional<std::string>& option,
                          const std::function<std::optional<std::string>(const char*)>& getEnv) {
  if (option) {
    if (auto culture = CultureFromOption(*option)) return *culture;
  }
  return Engine::SystemCulture(getEnv);
}

}  // namespace Lumivar
