/*
 * Stores headers in the order they were added, duplicates included, and checks names and values in
 * Add before anything is stored.
 */
#include "backend/networking/http_message.h"

#include <strings.h>
#include <algorithm>
#include <stdexcept>

namespace Tavrin::Networking {
namespace {

// Takes unsigned char because std::isalnum is undefined for negative values, which a plain char
// above 0x7F may have.
bool IsTokenChar(unsigned char c) {
  static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
  return std::isalnum(c) || extra.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

void HttpHeaders::Add(const std::string& name, const std::string& value) {
  if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return IsTokenChar(c); })) {
    throw std::invalid_argument("Invalid header name: " + name);
  }
  // Tab is the one control character allowed; bytes from 0x80 up pass.
  bool controlFree = std::none_of(value.begin(), value.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\t') || u == 0x7F;
  });
  if (!controlFree) throw std::invalid_argument("Invalid value of header " + name);
  _items.emplace_back(name, value);
}

void HttpHeaders::AddWithoutValidation(const std::string& name, const std::string& value) {
  _items.emplace_back(name, value);
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
  for (const auto& [key, value] : _items) {
    if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
  }
  return std::nullopt;
}

// The comparison is case-sensitive, so "post" does not count as a body method.
bool IsBodyMethod(std::string_view method) { return method == "POST" || method == "PUT"; }

}  // namespace Tavrin::Networking
