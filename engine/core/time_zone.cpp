/*
 * Turns a zone name into UTC offsets by reading its TZif file. LoadTimeZone checks the name, the
 * kind of file and its size, then hands the whole content to ParseTimeZone, which walks it front
 * to back through one Reader. Reader's reads check no bounds, so a Has must come before them: 44
 * bytes for a header, BlockSize for the data after it. Malformed data comes back as nullopt, and
 * LoadTimeZone does the logging.
 */
#include "engine/core/time_zone.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace Engine {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}
  bool Has(std::size_t n) const { return pos_ + n <= data_.size(); }
  // Reads a big-endian number. A four-byte value is narrowed to 32 bits first so that its sign
  // survives: FF FF F1 F0 gives -3600, not 4294963696.
  std::int64_t Int(std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(data_[pos_ + i]);
    pos_ += width;
    if (width == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return static_cast<std::int64_t>(value);
  }
  unsigned char Byte() { return static_cast<unsigned char>(data_[pos_++]); }
  void Skip(std::size_t n) { pos_ += n; }
  std::string_view Peek(std::size_t n) const { return data_.substr(pos_, n); }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

struct Header {
  char version = 0;
  std::int64_t isUtCount, isStdCount, leapCount, timeCount, typeCount, charCount;
};

// The 44 bytes are 4 of magic, 1 of version, 15 skipped and six 4-byte counts, which must be read
// in this order. On success the reader stands at the first byte of the data block.
std::optional<Header> ReadHeader(Reader& in) {
  if (!in.Has(44) || in.Peek(4) != "TZif") return std::nullopt;
  in.Skip(4);
  Header h;
  h.version = static_cast<char>(in.Byte());
  in.Skip(15);
  h.isUtCount = in.Int(4);
  h.isStdCount = in.Int(4);
  h.leapCount = in.Int(4);
  h.timeCount = in.Int(4);
  h.typeCount = in.Int(4);
  h.charCount = in.Int(4);
  // The cap keeps the sums in BlockSize far from overflow; a negative count would turn huge when
  // cast to size_t there.
  constexpr std::int64_t limit = 1 << 20;
  for (auto n : {h.isUtCount, h.isStdCount, h.leapCount, h.timeCount, h.typeCount, h.charCount}) {
    if (n < 0 || n > limit) return std::nullopt;
  }
  // ParseTimeZone takes offsets[0] unconditionally, so at least one type must exist.
  if (h.typeCount == 0) return std::nullopt;
  return h;
}

// Each transition takes a time and a one-byte type index, each type 6 bytes. With 8-byte times, 2
// transitions, 1 type and 4 name characters make 2 * 9 + 6 + 4 = 28 bytes.
std::size_t BlockSize(const Header& h, std::size_t timeWidth) {
  return static_cast<std::size_t>(h.timeCount) * (timeWidth + 1) + static_cast<std::size_t>(h.typeCount) * 6 +
         static_cast<std::size_t>(h.charCount) + static_cast<std::size_t>(h.leapCount) * (timeWidth + 4) +
         static_cast<std::size_t>(h.isStdCount + h.isUtCount);
}

bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  std::size_t start = 0;
  // The bound is inclusive so that a trailing slash is seen: for "Europe/" the last pass starts at
  // 7, finds an empty segment and refuses the name. A leading slash fails the same way on the
  // first pass.
  while (start <= name.size()) {
    const auto end = name.find('/', start);
    const auto segment = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment.empty() || segment.front() == '.') return false;
    for (char c : segment) {
      const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '+';
      if (!ok) return false;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::optional<TimeZoneRules> ParseTimeZone(std::string_view data) {
  Reader in(data);
  auto header = ReadHeader(in);
  if (!header) return std::nullopt;
  std::size_t timeWidth = 4;
  if (header->version >= '2') {
    // Skip the 32-bit block; the 64-bit one follows with its own header.
    const std::size_t skip = BlockSize(*header, 4);
    if (!in.Has(skip)) return std::nullopt;
    in.Skip(skip);
    header = ReadHeader(in);
    if (!header) return std::nullopt;
    timeWidth = 8;
  }
  // One check covers every read below, and it comes before the vectors are sized from the file's
  // counts.
  if (!in.Has(BlockSize(*header, timeWidth))) return std::nullopt;
  std::vector<std::int64_t> times(static_cast<std::size_t>(header->timeCount));
  for (auto& t : times) t = in.Int(timeWidth);
  std::vector<unsigned char> types(times.size());
  for (auto& t : types) t = in.Byte();
  std::vector<std::int64_t> offsets(static_cast<std::size_t>(header->typeCount));
  for (auto& offset : offsets) {
    offset = in.Int(4);
    in.Skip(2);  // isdst, designation index
  }
  TimeZoneRules rules;
  // Before the first transition the file format takes type 0.
  rules.initialOffset = std::chrono::seconds{offsets[0]};
  for (std::size_t i = 0; i < times.size(); ++i) {
    // Checked before the range test, so a bad type index refuses the whole file even when its
    // transition would be left out.
    if (types[i] >= offsets.size()) return std::nullopt;
    // Time points beyond what the clock can hold are left out.
    constexpr std::int64_t limit = 9'000'000'000LL;  // ±285 years in seconds
    if (times[i] < -limit || times[i] > limit) continue;
    rules.transitions.emplace_back(SystemTime{std::chrono::seconds{times[i]}}, std::chrono::seconds{offsets[types[i]]});
  }
  return rules;
}

std::optional<TimeZoneRules> LoadTimeZone(std::string_view name, const std::filesystem::path& zoneinfo) {
  if (!ValidName(name)) {
    Log::Warning("Time zone '{}' is not a zone name", name);
    return std::nullopt;
  }
  // A zone file is a few kilobytes; a folder ("Europe") or anything that is not a file of
  // sensible size is not a zone.
  constexpr std::uintmax_t MAX_ZONE_FILE_BYTES = 1 << 20;
  const auto path = zoneinfo / std::filesystem::path(std::string(name));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    Log::Warning("Time zone '{}' not found in {}", name, zoneinfo.string());
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > MAX_ZONE_FILE_BYTES) {
    Log::Warning("Time zone file for '{}' cannot be read", name);
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  std::string data(static_cast<std::size_t>(size), '\0');
  // A file that shrank since it was measured gives a short read and fails here, rather than being
  // parsed with zero bytes at its end.
  if (!file || !file.read(data.data(), static_cast<std::streamsize>(data.size()))) {
    Log::Warning("Time zone file for '{}' cannot be read", name);
    return std::nullopt;
  }
  auto rules = ParseTimeZone(data);
  if (!rules) Log::Warning("Time zone file for '{}' is damaged", name);
  return rules;
}

}  // namespace Engine
