// Composite formatting of translated texts: "{0} of {1}" with values by position. "{{" and "}}"
// are literal braces; an alignment ("{0,5}", "{0,-5}") pads the value; a format part ("{0:D2}")
// is ignored, since every value arrives already as text.
//
// Translations are authored data, so a placeholder without a value or a stray brace does not
// fail the lookup: it stays in the text as written and a warning names it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Lumivar {

std::string FormatComposite(std::string_view format, const std::vector<std::string>& values);

}  // namespace Lumivar
