/*
 * Compares a saved level with the level's starting flasks and returns the first mismatch as text,
 * or nothing when they agree. Flask count and undo count are checked first, then each saved flask
 * through CheckContent, which also sums the colours. Once those totals match, the undo history is
 * simulated from newest to oldest on per-flask totals, so no Level has to be built. The colour
 * maps must hold no zero entries, because they are compared as whole maps.
 */
#include "flow/saved_level_check.h"

#include <fmt/format.h>

#include <map>
#include <vector>

namespace Lumivar {
namespace {

// Serves both the saved flasks and the flasks in undo steps. Undo steps pass null for totals
// because their colours are counted separately.
template <class FlaskLike>
std::optional<std::string> CheckContent(const FlaskLike& flask, int capacity, std::map<int, long long>* totals) {
  if (flask.maxSegmentsCount != capacity) {
    return fmt::format("capacity {} where the level has {}", flask.maxSegmentsCount, capacity);
  }
  // The sum is wider than the int sizes, so large stored sizes cannot wrap round and slip under
  // the capacity check.
  long long units = 0;
  for (const auto& segment : flask.segments) {
    if (!segment || segment->size < 0) return std::string("a segment without a valid size");
    units += segment->size;
    if (totals) (*totals)[segment->colorId] += segment->size;
  }
  if (units > capacity) return fmt::format("a flask holding {} units in a capacity of {}", units, capacity);
  return std::nullopt;
}

using Totals = std::map<int, long long>;

template <class FlaskLike>
Totals ColourTotals(const FlaskLike& flask) {
  Totals totals;
  for (const auto& segment : flask.segments) {
    if (segment && segment->size != 0) totals[segment->colorId] += segment->size;
  }
  return totals;
}

// Entries that reach zero are erased: taking {1: 4} from {1: 4} leaves an empty map, equal to one
// that never had colour 1.
void Add(Totals& into, const Totals& amounts, int sign) {
  for (const auto& [colour, units] : amounts) {
    if ((into[colour] += sign * units) == 0) into.erase(colour);
  }
}

}  // namespace

std::optional<std::string> SavedLevelMismatch(const std::vector<FlaskData>& initial, const Level::SaveData& saved) {
  if (initial.empty()) return std::string("the level has no flasks");
  const int capacity = initial.front().maxSegmentsCount;
  // The extra flask adds nothing to the expected colours, so the saved flasks together must still
  // hold exactly the starting amounts.
  const std::size_t expectedFlasks = initial.size() + (saved.IsExtraFlasksAdded ? 1 : 0);
  if (saved.Flasks.size() != expectedFlasks) {
    return fmt::format("{} flasks where the level has {}", saved.Flasks.size(), expectedFlasks);
  }
  if (saved.UndoCount < 0) return fmt::format("a negative undo count {}", saved.UndoCount);

  std::map<int, long long> expected, found;
  for (const auto& flask : initial) {
    for (const auto& segment : flask.segments) {
      if (segment) expected[segment->colorId] += segment->size;
    }
  }
  for (const auto& flask : saved.Flasks) {
    if (auto reason = CheckContent(flask, capacity, &found)) return reason;
  }
  // A segment of size 0 leaves a colour entry with no units, which would make otherwise equal maps
  // differ.
  std::erase_if(expected, [](const auto& entry) { return entry.second == 0; });
  std::erase_if(found, [](const auto& entry) { return entry.second == 0; });
  if (expected != found) return std::string("colour totals that differ from the level's");

  // Undo replays the history newest first, each step putting back the flasks it names: every
  // state it can reach must hold the level's liquid too, or the first undo creates or destroys it.
  const int flaskCount = static_cast<int>(saved.Flasks.size());
  std::vector<Totals> perFlask;
  perFlask.reserve(saved.Flasks.size());
  for (const auto& flask : saved.Flasks) perFlask.push_back(ColourTotals(flask));
  Totals reached = found;
  // The test runs before the decrement, so three steps are visited as 2, 1, 0 and an empty history
  // skips the loop.
  for (std::size_t step = saved.UndoHistory.size(); step-- > 0;) {
    const auto& memento = saved.UndoHistory[step];
    std::vector<bool> named(saved.Flasks.size(), false);
    for (const auto& flask : memento) {
      // Ids start at 1: with five flasks, 1 to 5 are accepted and map to indexes 0 to 4.
      if (flask.id < 1 || flask.id > flaskCount) return fmt::format("an undo step naming flask {}", flask.id);
      if (auto reason = CheckContent(flask, capacity, nullptr)) return "an undo step with " + *reason;
      const auto index = static_cast<std::size_t>(flask.id - 1);
      if (named[index]) return fmt::format("an undo step naming flask {} twice", flask.id);
      named[index] = true;
      Totals restored = ColourTotals(flask);
      // Replaces the flask's current share of the running totals with its restored content.
      Add(reached, perFlask[index], -1);
      Add(reached, restored, +1);
      perFlask[index] = std::move(restored);
    }
    // Compared only after the whole step: a pour touches two flasks, and with one restored the
    // totals need not balance.
    if (reached != expected) {
      return fmt::format("undo step {} of {} with colour totals that differ from the level's",
                         saved.UndoHistory.size() - step, saved.UndoHistory.size());
    }
  }
  return std::nullopt;
}

}  // namespace Lumivar
