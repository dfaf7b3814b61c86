/*
 * Fills numbered placeholders such as "{0}" in a text with the given values, in one pass from left
 * to right. Inserted values are not scanned again, so braces inside them stay as they are.
 */
#include "localization/composite_format.h"

#include <charconv>

#include "flow/devlog/dev_log.h"

namespace Lumivar {

namespace {

// Parses the inside of "{…}"; false when it is not a placeholder.
bool ParsePlaceholder(std::string_view inner, std::size_t& index, int& alignment) {
  // Whatever follows a colon is dropped: "0:D2" is read as plain 0.
  inner = inner.substr(0, inner.find(':'));
  const auto comma = inner.find(',');
  std::string_view number = inner.substr(0, comma);
  while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
  if (number.empty()) return false;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
  // The whole number must be used up, so "1a" is refused, as are "-1" and a leading space.
  if (error != std::errc() || end != number.data() + number.size()) return false;
  alignment = 0;
  if (comma != std::string_view::npos) {
    std::string_view align = inner.substr(comma + 1);
    while (!align.empty() && align.front() == ' ') align.remove_prefix(1);
    while (!align.empty() && align.back() == ' ') align.remove_suffix(1);
    auto [alignEnd, alignError] = std::from_chars(align.data(), align.data() + align.size(), alignment);
    if (alignError != std::errc() || alignEnd != align.data() + align.size()) return false;
  }
  return true;
}

}  // namespace

std::string FormatComposite(std::string_view format, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(format.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '}') {
      // A doubled brace gives one, and a lone closing brace is kept too.
      if (i + 1 < format.size() && format[i + 1] == '}') ++i;
      out += '}';
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    const auto close = format.find('}', i + 1);
    std::size_t index = 0;
    int alignment = 0;
    // The missing brace is tested first, because the length passed to substr is worked out from
    // close.
    if (close == std::string_view::npos || !ParsePlaceholder(format.substr(i + 1, close - i - 1), index, alignment) ||
        index >= values.size()) {
      DevLog::LogWarning("Text \"" + std::string(format) +
                         "\" has a placeholder without a value; it is kept as written");
      // With no closing brace the rest of the text is copied. Otherwise "{3}" with one value stays
      // "{3}" and reading goes on after it.
      const std::size_t end = close == std::string_view::npos ? format.size() : close + 1;
      out.append(format.substr(i, end - i));
      i = end - 1;
      continue;
    }
    const std::string& value = values[index];
    const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
    // The width is a minimum and longer values are not cut. For "abc", "{0,5}" puts two spaces in
    // front and "{0,-5}" two behind.
    const std::size_t pad = width > value.size() ? width - value.size() : 0;
    if (alignment > 0) out.append(pad, ' ');
    out += value;
    if (alignment < 0) out.append(pad, ' ');
    i = close;
  }
  return out;
}

}  // namespace Lumivar
