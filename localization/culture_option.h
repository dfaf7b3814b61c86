// The culture the game starts in: the command line's language option when given, else the
// system culture from the locale environment (LC_ALL, LC_MESSAGES, LANG).
//
//   --language pt-BR | pt_BR | pt_br.UTF-8 | de      all name a culture ("pt-BR", "de")
//
// A malformed option is refused (nullopt from CultureFromOption, so the command line reports
// it) rather than silently ignored.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Lumivar {

// The culture tag an option value names; nullopt when it names none.
std::optional<std::string> CultureFromOption(std::string_view value);

// The option's culture when given and valid, else the system culture.
std::string ChooseCulture(const std::optional<std::string>& option,
                          const std::function<std::optional<std::string>(const char*)>& getEnv);

}  // namespace Lumivar
