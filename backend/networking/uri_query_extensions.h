// UriQueryExtensions: query text to and from name-value form, with the layer's encoding.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "backend/networking/parameter.h"

namespace Tavrin::Networking::UriQueryExtensions {

// "name=value" for every key and each of its values, encoded, joined with "&".
std::string ToQueryString(const NameValueCollection& collection);
// The query of `uri` as a map: empty pieces dropped, names trimmed, values decoded and trimmed
// (empty unless the piece is exactly name=value); a later duplicate wins.
std::map<std::string, std::string> ParseQueryString(std::string_view uri);

}  // namespace Tavrin::Networking::UriQueryExtensions
