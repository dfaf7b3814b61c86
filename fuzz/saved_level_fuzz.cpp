// A stored interrupted level and the level it claims to resume (first line: the level, the rest:
// the stored level). Whatever passes the saved-level check must resume, and every undo and
// every pour after it must keep the level's liquid: what the check lets through never creates
// or destroys a unit.
#include <map>

#include "flow/saved_level_check.h"
#include "fuzz/fuzz_support.h"
#include "puzzle/level.h"
#include "puzzle/level_json.h"

namespace {

std::map<int, long long> Totals(const Lumivar::Level& level) {
  std::map<int, long long> totals;
  for (const auto& flask : level.Flasks()) {
    for (const auto& segment : flask->Segments()) {
      if (segment && segment->size != 0) totals[segment->colorId] += segment->size;
    }
  }
  std::erase_if(totals, [](const auto& entry) { return entry.second == 0; });
  return totals;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::QuietLog();
  const std::string_view text = Fuzz::Text(data, size);
  const auto split = text.find('\n');
  if (split == std::string_view::npos) return 0;
  std::vector<Lumivar::FlaskData> initial;
  Lumivar::Level::SaveData saved;
  try {
    initial = Lumivar::LevelDescriptionFromJson(text.substr(0, split));
    saved = Lumivar::SaveDataFromJson(text.substr(split + 1));
  } catch (const Lumivar::LevelFormatError&) {
    return 0;
  }
  if (Lumivar::SavedLevelMismatch(initial, saved)) return 0;
  Lumivar::Level level(initial, saved);
  const auto totals = Totals(level);
  while (level.HistoryCount() > 0) {
    level.ResetUndoSteps();
    if (!level.TryUndoStep()) break;
    if (Totals(level) != totals) Fuzz::Fault("an undo created or destroyed liquid");
  }
  const auto& flasks = level.Flasks();
  const std::size_t count = std::min<std::size_t>(flasks.size(), 6);
  for (std::size_t from = 0; from < count; ++from) {
    for (std::size_t to = 0; to < count; ++to) {
      if (from != to) level.TryMoveWater(flasks[from], flasks[to]);
      if (Totals(level) != totals) Fuzz::Fault("a pour created or destroyed liquid");
    }
  }
  return 0;
}
