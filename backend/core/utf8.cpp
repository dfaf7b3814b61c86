/*
 * Checks and repairs UTF-8 by walking the text one sequence at a time. SequenceAt gives the length
 * of a valid sequence or 0; IsValidUtf8 stops at the first 0, while RepairUtf8 writes a
 * replacement and goes on.
 */
#include "backend/core/utf8.h"

namespace Tavrin::Core {
namespace {

// Length of the valid sequence at `i`, or 0 (RFC 3629: no overlongs, surrogates or > U+10FFFF).
std::size_t SequenceAt(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t length = 0;
  // Bounds for the second byte only; later bytes take the full 80 to BF. E0 80 80 fails because E0
  // needs at least A0, and ED A0 80, a surrogate, fails because ED allows at most 9F.
  unsigned char low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; testing first keeps the loop from
  // reading past the end.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char next = byte(i + k);
    unsigned char from = k == 1 ? low : 0x80, to = k == 1 ? high : 0xBF;
    if (next < from || next > to) return 0;
  }
  return length;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = SequenceAt(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string RepairUtf8(std::string_view text) {
  std::string repaired;
  repaired.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = SequenceAt(text, i);
    if (length == 0) {
      repaired += "\xEF\xBF\xBD";
      // Steps one byte, not the length the lead byte promised, so valid text after a broken
      // sequence survives: E2 82 41 becomes two U+FFFD and then "A".
      ++i;
    } else {
      repaired.append(text.substr(i, length));
      i += length;
    }
  }
  return repaired;
}

}  // namespace Tavrin::Core
