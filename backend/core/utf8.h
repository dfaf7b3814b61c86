// UTF-8 checks for text that will be written as JSON: a byte sequence that is not UTF-8 cannot
// be stored, so callers repair it when it enters (each bad sequence becomes U+FFFD).
#pragma once

#include <string>
#include <string_view>

namespace Tavrin::Core {

bool IsValidUtf8(std::string_view text);
// The text with every invalid sequence replaced by U+FFFD; valid text is returned unchanged.
std::string RepairUtf8(std::string_view text);

}  // namespace Tavrin::Core
