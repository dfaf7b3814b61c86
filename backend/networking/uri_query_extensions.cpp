/*
 * Converts between name-value collections and query text. Reading cuts at the separators before it
 * decodes, so an encoded "&" or "=" inside a value stays part of that value.
 */
#include "backend/networking/uri_query_extensions.h"

#include <vector>

#include "backend/networking/url_encoding.h"

namespace Tavrin::Networking::UriQueryExtensions {
namespace {

std::vector<std::string_view> SplitDroppingEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // For "a&&b", start goes 0, 2, 3, 5: the empty piece at 2 is skipped, and 5 is past the size of
  // 4, which ends the loop.
  while (start <= text.size()) {
    auto end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::string Trim(std::string_view text) {
  auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return "";
  auto end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace

std::string ToQueryString(const NameValueCollection& collection) {
  std::string query;
  for (const auto& [name, values] : collection) {
    for (const auto& value : values) {
      if (!query.empty()) query += '&';
      query += UrlEncode(name) + "=" + UrlEncode(value);
    }
  }
  return query;
}

std::map<std::string, std::string> ParseQueryString(std::string_view uri) {
  std::map<std::string, std::string> result;
  auto queryAt = uri.find('?');
  // Without a "?" the whole text is taken as the query.
  std::string_view query = queryAt == std::string_view::npos ? uri : uri.substr(queryAt);
  if (auto fragmentAt = query.find('#'); fragmentAt != std::string_view::npos) query = query.substr(0, fragmentAt);
  while (!query.empty() && query.front() == '?') query.remove_prefix(1);
  for (auto piece : SplitDroppingEmpty(query, '&')) {
    auto parts = SplitDroppingEmpty(piece, '=');
    if (parts.empty()) continue;
    // Trimming follows decoding, so "a=%201" stores "1". "a", "a=" and "a=1=2" do not give exactly
    // two parts and store an empty string.
    result[Trim(parts[0])] = parts.size() == 2 ? Trim(UrlDecode(parts[1])) : std::string();
  }
  return result;
}

}  // namespace Tavrin::Networking::UriQueryExtensions
