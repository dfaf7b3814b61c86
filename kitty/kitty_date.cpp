#include "kitty/kitty_date.h"

#include <charconv>

namespace Lumivar::KittyDate {
namespace {
using namespace std::chrono;
constexpr std::uint64_t KIND_LOCAL = std::uint64_t{2} << 62;
}  // namespace

std::int64_t ToTicks(WallClock value) { return value.time_since_epoch().count() + UNIX_EPOCH_TICKS; }

WallClock FromTicks(std::int64_t ticks) { return WallClock{Engine::Calendar::Ticks{ticks - UNIX_EPOCH_TICKS}}; }

std::string Write(WallClock local, const Engine::IWallClock& clock) {
  std::int64_t utcTicks = ToTicks(Engine::Calendar::LocalToUtc(local, clock));
  if (utcTicks < 0) utcTicks += std::int64_t{1} << 62;
  const auto raw = KIND_LOCAL | (static_cast<std::uint64_t>(utcTicks) & static_cast<std::uint64_t>(TICKS_MASK));
  return std::to_string(static_cast<std::int64_t>(raw));
}

std::optional<WallClock> Read(std::string_view text, const Engine::IWallClock& clock) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  const auto raw = static_cast<std::uint64_t>(value);
  std::int64_t ticks = static_cast<std::int64_t>(raw & static_cast<std::uint64_t>(TICKS_MASK));
  // The top bit says local (10, and 11 for a local time in a repeated hour); otherwise the
  // ticks are taken as they stand, which is how such values always compared.
  if ((raw & KIND_LOCAL) == 0) {
    if (ticks > MAX_TICKS) return std::nullopt;
    return FromTicks(ticks);
  }
  if (ticks > MAX_TICKS) ticks -= std::int64_t{1} << 62;  // the stored form of a negative count
  const auto utc = FromTicks(ticks);
  return utc + Engine::Calendar::OffsetAt(clock, utc);
}

}  // namespace Lumivar::KittyDate
