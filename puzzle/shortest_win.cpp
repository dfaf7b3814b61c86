/*
 * Searches pours breadth first from a cloned position, one queue layer per pour, so the first win
 * found is a shortest one. Each queued node carries the first pour of its line, which is returned
 * without walking back. The set of seen position keys both drops repeats and is what the budget
 * counts.
 */
#include "puzzle/shortest_win.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_set>

namespace Lumivar::ShortestWin {
namespace {

using Position = std::vector<FlaskPtr>;

Position Copy(const Position& flasks) {
  Position copy;
  copy.reserve(flasks.size());
  for (const auto& flask : flasks) copy.push_back(flask->Clone());
  return copy;
}

bool IsWon(const Position& flasks) {
  return std::all_of(flasks.begin(), flasks.end(), [](const FlaskPtr& flask) { return flask->IsCompleted(); });
}

// Segment boundaries are part of the key: two runs of one colour are not one run (the win test
// tells them apart).
std::string Key(const Position& flasks) {
  // A flask of capacity 4 with runs 1:2 and 0:1 adds "4 1:2 0:1|", an empty one "4|". Flask order
  // counts too.
  std::string key;
  for (const auto& flask : flasks) {
    key += std::to_string(flask->MaxSegmentsCount());
    for (const auto& segment : flask->Segments())
      key += ' ' + std::to_string(segment->colorId) + ':' + std::to_string(segment->size);
    key += '|';
  }
  return key;
}

struct Node {
  Position flasks;
  Pour first;
};

}  // namespace

std::optional<Pour> FirstPour(const Position& flasks, std::optional<int> from, std::size_t stateBudget) {
  const int count = static_cast<int>(flasks.size());
  if (from && (*from < 0 || *from >= count)) return std::nullopt;
  if (std::any_of(flasks.begin(), flasks.end(), [](const FlaskPtr& flask) { return !flask; })) return std::nullopt;
  // The null check has to come first, as IsWon dereferences every flask. An empty list passes as
  // won and gives no pour.
  if (IsWon(flasks)) return std::nullopt;
  std::unordered_set<std::string> seen{Key(flasks)};
  std::deque<Node> queue;
  queue.push_back({Copy(flasks), {}});
  bool firstLayer = true;
  while (!queue.empty()) {
    // One layer at a time: the first layer holds the root only and applies `from`.
    const std::size_t layer = queue.size();
    for (std::size_t n = 0; n < layer; ++n) {
      Node node = std::move(queue.front());
      queue.pop_front();
      for (int giver = 0; giver < count; ++giver) {
        if (firstLayer && from && giver != *from) continue;
        for (int receiver = 0; receiver < count; ++receiver) {
          if (giver == receiver) continue;
          Position next = Copy(node.flasks);
          if (!next[receiver]->TryMergeLastSegments(*next[giver])) continue;
          const Pour first = firstLayer ? Pour{giver, receiver} : node.first;
          if (IsWon(next)) return first;
          // The win test above comes first, so a full budget never hides a win one pour from a
          // queued node. The start counts as one state: with a budget of 1 nothing more is queued
          // and only one-pour wins are found.
          if (seen.size() >= stateBudget || !seen.insert(Key(next)).second) continue;
          queue.push_back({std::move(next), first});
        }
      }
    }
    firstLayer = false;
  }
  return std::nullopt;
}

}  // namespace Lumivar::ShortestWin
