/*
 * Searches for a winning series of pours and also applies the pour rules to plain level
 * descriptions. Solve encodes a level into a compact byte board, and Search expands boards in
 * order of estimated cost, using ForEachCandidate for the pours, ApplyPour for the results and
 * StateSet to drop boards already met in another flask order. The pour and win rules exist twice,
 * for byte boards and for descriptions, and both versions must agree, or ReplayMoves would refuse
 * or misplay a path that Search found.
 */
#include "tools/levels/solver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <numeric>
#include <queue>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Lumivar::Levels {
namespace {

// A board is a byte string in board order; each flask is [capacity, segment count, then colour and
// size of every segment, bottom first]. The encoding is self-delimiting, so sorting the flasks'
// byte runs and joining them gives a key that ignores flask order.
using Board = std::string;

// Locates one flask inside a Board. The offsets hold only for the board that IndexBoard read, so a
// changed board has to be indexed again.
struct FlaskSpan {
  std::uint32_t offset = 0;
  std::uint8_t capacity = 0;
  std::uint8_t count = 0;
  // Sum of the segment sizes, kept here so that fullness tests need not walk the segments.
  int units = 0;

  std::uint32_t Length() const { return 2u + 2u * count; }
  // For a flask at offset 0 with 3 segments, the segments fill bytes 2 to 7 and the top colour is
  // at 0 + 2 * 3 = 6. With no segments this would point at the header, so callers first test that
  // units is positive.
  std::uint32_t TopOffset() const { return offset + 2u * count; }  // colour byte of the top segment
};

// char may be signed, in which case a stored 200 would read as -56 without the cast.
std::uint8_t At(const Board& board, std::size_t index) { return static_cast<std::uint8_t>(board[index]); }

// Walks from header to header, since the position of a flask follows from the lengths of those
// before it. The caller's vector is refilled so that its memory serves again for the next board.
void IndexBoard(const Board& board, std::vector<FlaskSpan>& spans) {
  spans.clear();
  std::uint32_t position = 0;
  while (position < board.size()) {
    FlaskSpan span;
    span.offset = position;
    span.capacity = At(board, position);
    span.count = At(board, position + 1);
    // The first segment's colour is at position + 2, so its size is at position + 3.
    for (std::uint32_t segment = 0; segment < span.count; ++segment)
      span.units += At(board, position + 3 + 2 * segment);
    spans.push_back(span);
    position += span.Length();
  }
}

// The view points into board and dies with any change to it.
std::string_view FlaskBytes(const Board& board, const FlaskSpan& span) {
  return std::string_view(board).substr(span.offset, span.Length());
}

// count may exceed the segments passed by one, provided the caller then appends the missing colour
// and size bytes itself, as the pour into an empty flask does.
void AppendFlask(Board& out, std::uint8_t capacity, std::uint8_t count, std::string_view segments) {
  out.push_back(static_cast<char>(capacity));
  out.push_back(static_cast<char>(count));
  out.append(segments);
}

// The pour rule; writes the resulting board into `out` and returns false for a refused pour.
bool ApplyPour(const Board& board, const std::vector<FlaskSpan>& spans, std::size_t from, std::size_t to, Board& out) {
  // All refusals come before out is touched, so a refused pour leaves it as it was. out must be a
  // different string from board, which is read while out is being filled.
  if (from == to) return false;
  const FlaskSpan& source = spans[from];
  const FlaskSpan& target = spans[to];
  if (source.units < 1) return false;
  if (target.units >= target.capacity) return false;
  const std::uint8_t sourceColor = At(board, source.TopOffset());
  const std::uint8_t sourceSize = At(board, source.TopOffset() + 1);
  if (target.units > 0 && At(board, target.TopOffset()) != sourceColor) return false;
  out.clear();
  out.reserve(board.size() + 2);
  const std::string_view bytes(board);
  // Flasks are copied in board order, with only the two involved rewritten, so positions stay the
  // same and later moves can refer to them.
  for (std::size_t index = 0; index < spans.size(); ++index) {
    const FlaskSpan& span = spans[index];
    std::string_view segments = bytes.substr(span.offset + 2, 2u * span.count);
    if (index == from) {
      if (target.units <= 0) {
        // Segments are stored bottom first, so cutting the last two bytes removes the top one.
        AppendFlask(out, span.capacity, span.count - 1, segments.substr(0, segments.size() - 2));
      } else {
        // With a top segment of 3 and a target holding 2 of 4, moved is min(3, 2) = 2: the source
        // keeps 1 and the target's top segment grows by 2.
        const int moved = std::min<int>(sourceSize, target.capacity - target.units);
        if (moved == sourceSize) {
          AppendFlask(out, span.capacity, span.count - 1, segments.substr(0, segments.size() - 2));
        } else {
          AppendFlask(out, span.capacity, span.count, segments);
          // The last byte appended is the size of the top segment, so it can be patched in place.
          out.back() = static_cast<char>(sourceSize - moved);
        }
      }
    } else if (index == to) {
      if (target.units <= 0) {
        AppendFlask(out, span.capacity, span.count + 1, segments);
        out.push_back(static_cast<char>(sourceColor));
        out.push_back(static_cast<char>(sourceSize));
      } else {
        // Must match the amount taken in the source branch, or units would appear or vanish. It is
        // worked out in both because either flask may come first on the board.
        const int moved = std::min<int>(sourceSize, target.capacity - target.units);
        AppendFlask(out, span.capacity, span.count, segments);
        out.back() = static_cast<char>(At(board, target.TopOffset() + 1) + moved);
      }
    } else {
      out.append(FlaskBytes(board, span));
    }
  }
  return true;
}

// A filled flask needs a single segment that reaches its capacity: with capacity 4, one run of 4
// wins, but a run of 2 or two runs of 2 do not, even in one colour.
bool IsWonBoard(const std::vector<FlaskSpan>& spans) {
  return std::all_of(spans.begin(), spans.end(), [](const FlaskSpan& span) {
    return span.units <= 0 || (span.count <= 1 && span.units >= span.capacity);
  });
}

// Boards holding flasks A, B and B, A give the same key. The parts point into board and are used
// up before returning; parts and key are passed in only to reuse their memory.
void CanonicalKey(const Board& board, const std::vector<FlaskSpan>& spans, std::vector<std::string_view>& parts,
                  std::string& key) {
  parts.clear();
  for (const FlaskSpan& span : spans) parts.push_back(FlaskBytes(board, span));
  std::sort(parts.begin(), parts.end());
  key.clear();
  for (std::string_view part : parts) key.append(part);
}

// An exact set of byte strings held in one arena, with open addressing: no allocation per state.
class StateSet {
 public:
  bool Insert(std::string_view key) {
    // At most half of the slots are in use, so probing always reaches an empty one. The first
    // insertion makes 64 slots, and the 33rd key doubles them, as 33 * 2 > 64.
    if ((records_.size() + 1) * 2 > slots_.size()) Grow();
    const std::size_t hash = std::hash<std::string_view>{}(key);
    // The slot count is a power of two, so the mask does the work of a modulo.
    std::size_t slot = hash & (slots_.size() - 1);
    for (; slots_[slot] != EMPTY; slot = (slot + 1) & (slots_.size() - 1)) {
      const Record& record = records_[slots_[slot]];
      // The hash comparison is a quick filter; comparing the bytes keeps two different boards with
      // the same hash apart.
      if (record.hash == hash && KeyOf(record) == key) return false;
    }
    slots_[slot] = static_cast<std::uint32_t>(records_.size());
    // The record takes arena_.size() as its offset, so it has to be made before the key is
    // appended.
    records_.push_back({arena_.size(), static_cast<std::uint32_t>(key.size()), hash});
    arena_.append(key);
    return true;
  }

 private:
  struct Record {
    // An offset instead of a pointer, because arena_ may move when it grows.
    std::size_t offset;
    std::uint32_t length;
    std::size_t hash;
  };
  static constexpr std::uint32_t EMPTY = UINT32_MAX;

  std::string_view KeyOf(const Record& record) const {
    return std::string_view(arena_).substr(record.offset, record.length);
  }
  void Grow() {
    // Clears every slot and places the records again from their stored hashes. They are known to
    // differ, so no keys need comparing.
    slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), EMPTY);
    for (std::uint32_t index = 0; index < records_.size(); ++index) {
      std::size_t slot = records_[index].hash & (slots_.size() - 1);
      while (slots_[slot] != EMPTY) slot = (slot + 1) & (slots_.size() - 1);
      slots_[slot] = index;
    }
  }

  std::string arena_;
  std::vector<Record> records_;
  std::vector<std::uint32_t> slots_;
};

// Calls visit(from, to) for every pour worth trying: swapping two identical flasks gives the same
// state, so only the first of identical sources and targets is tried, and a lone segment moved into
// an identical empty flask only relabels the board.
template <typename Visit>
void ForEachCandidate(const Board& board, const std::vector<FlaskSpan>& spans, Visit&& visit) {
  const std::size_t count = spans.size();
  // For each flask, up to two earlier flasks with the same content.
  constexpr std::size_t NONE = SIZE_MAX;
  // Two earlier twins are enough: when one of them is the source of the pour, the other still
  // shows that the target is a repeat.
  std::vector<std::array<std::size_t, 2>> earlierTwins(count, {NONE, NONE});
  for (std::size_t index = 0; index < count; ++index) {
    const std::string_view bytes = FlaskBytes(board, spans[index]);
    for (std::size_t earlier = 0; earlier < index && earlierTwins[index][1] == NONE; ++earlier) {
      // Comparing the unit sums first avoids most byte comparisons between different flasks.
      if (spans[earlier].units != spans[index].units || FlaskBytes(board, spans[earlier]) != bytes) continue;
      earlierTwins[index][earlierTwins[index][0] == NONE ? 0 : 1] = earlier;
    }
  }
  auto hasEarlierTwinBesides = [&](std::size_t index, std::size_t except) {
    const auto& twins = earlierTwins[index];
    // A second twin settles it, since at most one of the two can be the excepted flask.
    return (twins[0] != NONE && twins[0] != except) || twins[1] != NONE;
  };
  for (std::size_t from = 0; from < count; ++from) {
    if (spans[from].units < 1 || earlierTwins[from][0] != NONE) continue;
    for (std::size_t to = 0; to < count; ++to) {
      // The source is excepted so that pours between twins are still tried. With flasks 0, 1 and 2
      // identical and source 0, target 1 is visited, while target 2 is skipped because flask 1
      // stands for it.
      if (to == from || spans[to].units >= spans[to].capacity || hasEarlierTwinBesides(to, from)) continue;
      // The capacities must match, because moving a lone segment into a flask of another capacity
      // can change whether the board is won.
      const bool relabelOnly =
          spans[to].count == 0 && spans[from].count == 1 && spans[to].capacity == spans[from].capacity;
      if (relabelOnly) continue;
      visit(from, to);
    }
  }
}

// Weighted best-first on g + weight * (segments left to merge). Each pour removes at most one segment
// and a won board has one segment per filled flask, so the remaining count is a lower bound.
constexpr int HEURISTIC_WEIGHT = 3;

// visited counts distinct boards including the start, expanded counts those whose pours were
// tried, and deadEnds those among them that led to no board not yet seen.
struct SearchOutcome {
  SolveStatus status = SolveStatus::GaveUp;
  std::vector<Move> moves;
  std::size_t visited = 0;
  std::size_t expanded = 0;
  std::size_t deadEnds = 0;
};

// A board with 10 segments that must end with 3 gives 7, which adds 3 * 7 = 21 to its priority.
int SegmentsLeft(const std::vector<FlaskSpan>& spans, int finalSegments) {
  int segments = 0;
  for (const FlaskSpan& span : spans) segments += span.count;
  return std::max(0, segments - finalSegments);
}

// Returns as soon as a winning board is produced. As the estimate is weighted, the path found need
// not be the shortest.
SearchOutcome Search(const Board& start, int finalSegments, std::size_t budget) {
  struct Node {
    // Boards lie end to end in one growing string, so nodes refer to them by offset and length.
    std::size_t offset;  // of the board in `boards`
    std::uint32_t length;
    std::int32_t parent;
    Move move;
    int depth;
  };
  struct Entry {
    int priority;
    std::uint32_t order;
    std::uint32_t node;
    bool operator>(const Entry& other) const {
      // Lowest priority comes out first, and equal ones in the order they were pushed, which keeps
      // the search repeatable.
      return priority != other.priority ? priority > other.priority : order > other.order;
    }
  };
  SearchOutcome outcome;
  std::string boards;
  std::vector<Node> nodes;
  StateSet seen;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  std::vector<FlaskSpan> spans;
  std::vector<FlaskSpan> childSpans;
  std::vector<std::string_view> parts;
  std::string key;

  auto pathTo = [&](std::int32_t node) {
    std::vector<Move> moves;
    // The start node has parent -1 and no real move, so the walk stops before adding one for it.
    for (; nodes[node].parent >= 0; node = nodes[node].parent) moves.push_back(nodes[node].move);
    std::reverse(moves.begin(), moves.end());
    return moves;
  };
  auto addNode = [&](const Board& board, std::int32_t parent, Move move, int depth) {
    nodes.push_back({boards.size(), static_cast<std::uint32_t>(board.size()), parent, move, depth});
    boards.append(board);
    return static_cast<std::uint32_t>(nodes.size() - 1);
  };

  IndexBoard(start, spans);
  CanonicalKey(start, spans, parts, key);
  seen.Insert(key);
  outcome.visited = 1;
  // A level that is already won is solved with an empty move list and no expansion.
  if (IsWonBoard(spans)) {
    outcome.status = SolveStatus::Solved;
    return outcome;
  }
  addNode(start, -1, {}, 0);
  open.push({HEURISTIC_WEIGHT * SegmentsLeft(spans, finalSegments), 0, 0});
  std::uint32_t order = 1;
  Board board;
  Board child;
  while (!open.empty()) {
    const std::uint32_t current = open.top().node;
    open.pop();
    // Copied out because addNode appends to boards during the visit and may move its memory, while
    // spans and the pours still read this board.
    board.assign(boards, nodes[current].offset, nodes[current].length);
    const int depth = nodes[current].depth + 1;
    IndexBoard(board, spans);
    ++outcome.expanded;
    std::size_t fresh = 0;
    bool stop = false;
    ForEachCandidate(board, spans, [&](std::size_t from, std::size_t to) {
      // ForEachCandidate cannot be left early, so after a stop the remaining candidates fall
      // through here.
      if (stop || !ApplyPour(board, spans, from, to, child)) return;
      IndexBoard(child, childSpans);
      CanonicalKey(child, childSpans, parts, key);
      // Boards are compared without flask order, but the node keeps the child in its actual order,
      // so the positions in the recorded moves stay right when the path is replayed.
      if (!seen.Insert(key)) return;
      ++fresh;
      ++outcome.visited;
      const std::uint32_t node =
          addNode(child, static_cast<std::int32_t>(current), {static_cast<int>(from), static_cast<int>(to)}, depth);
      // Tested before the budget, so a win on the last permitted state still counts.
      if (IsWonBoard(childSpans)) {
        outcome.status = SolveStatus::Solved;
        outcome.moves = pathTo(static_cast<std::int32_t>(node));
        stop = true;
        return;
      }
      if (outcome.visited >= budget) {
        outcome.status = SolveStatus::GaveUp;
        stop = true;
        return;
      }
      open.push({depth + HEURISTIC_WEIGHT * SegmentsLeft(childSpans, finalSegments), order++, node});
    });
    // A stop happens only after a new board was counted, so an interrupted expansion is never
    // taken for a dead end.
    if (fresh == 0) ++outcome.deadEnds;
    if (stop) return outcome;
  }
  // The queue ran dry within the budget, so no reachable board is a win.
  outcome.status = SolveStatus::Unsolvable;
  return outcome;
}

struct EncodedLevel {
  Board board;
  int finalSegments = 0;
  int firstCapacity = 0;
};

std::uint8_t CheckedByte(int value, const char* what) {
  if (value < 0 || value > 255)
    throw std::invalid_argument(std::string(what) + " " + std::to_string(value) + " is outside 0..255");
  return static_cast<std::uint8_t>(value);
}

EncodedLevel Encode(const LevelDescription& level) {
  if (level.size() > 255) throw std::invalid_argument("more than 255 flasks");
  EncodedLevel encoded;
  std::map<int, std::uint8_t> colors;
  std::map<int, long long> unitsByColor;
  for (const FlaskDescription& flask : level) {
    if (flask.segments.size() > 255) throw std::invalid_argument("more than 255 segments in a flask");
    encoded.board.push_back(static_cast<char>(CheckedByte(flask.maxSegmentsCount, "capacity")));
    encoded.board.push_back(static_cast<char>(flask.segments.size()));
    // Descriptions list the top segment first and boards the bottom one, hence the reverse walk.
    for (auto segment = flask.segments.rbegin(); segment != flask.segments.rend(); ++segment) {
      // Colours are renumbered from 0 in the order met, so large or negative ids also fit in a
      // byte; the search only needs to tell them apart.
      auto [it, added] = colors.emplace(segment->colorId, static_cast<std::uint8_t>(colors.size()));
      if (added && colors.size() > 255) throw std::invalid_argument("more than 255 colours");
      encoded.board.push_back(static_cast<char>(it->second));
      encoded.board.push_back(static_cast<char>(CheckedByte(segment->size, "segment size")));
      unitsByColor[segment->colorId] += segment->size;
    }
  }
  encoded.firstCapacity = level.empty() ? 0 : level.front().maxSegmentsCount;
  if (encoded.firstCapacity > 0) {
    for (const auto& [color, units] : unitsByColor) {
      // Rounds up to the flasks a colour needs: with capacity 4, 8 units give (8 + 3) / 4 = 2 and
      // 6 units give 9 / 4 = 2.
      encoded.finalSegments += static_cast<int>((units + encoded.firstCapacity - 1) / encoded.firstCapacity);
    }
  }
  return encoded;
}

void Accumulate(SolveResult& result, const SearchOutcome& outcome) {
  result.statesVisited += outcome.visited;
  result.statesExpanded += outcome.expanded;
  result.deadEnds += outcome.deadEnds;
}

int Units(const FlaskDescription& flask) {
  return std::accumulate(flask.segments.begin(), flask.segments.end(), 0,
                         [](int sum, const SegmentDescription& segment) { return sum + segment.size; });
}

}  // namespace

const char* ToString(SolveStatus status) {
  switch (status) {
    case SolveStatus::Solved:
      return "solved";
    case SolveStatus::Unsolvable:
      return "unsolvable";
    case SolveStatus::GaveUp:
      return "gave up";
  }
  return "unknown";
}

// Tries the level as it stands and, only if that fails and the option allows it, once more with an
// extra empty flask. The budget applies to each search separately, while the counters are added up
// over both.
SolveResult Solve(const LevelDescription& level, const SolveOptions& options) {
  EncodedLevel encoded = Encode(level);
  SolveResult result;
  SearchOutcome plain = Search(encoded.board, encoded.finalSegments, options.stateBudget);
  Accumulate(result, plain);
  result.status = plain.status;
  result.moves = std::move(plain.moves);
  if (result.status == SolveStatus::Solved || !options.allowExtraFlask || level.empty()) return result;

  // An extra empty flask never removes a possibility, so adding it first is as good as adding it later.
  Board withExtra = encoded.board;
  // Appended last, so its position equals the old flask count, just as when ReplayMoves adds it.
  AppendFlask(withExtra, CheckedByte(encoded.firstCapacity, "capacity"), 0, {});
  SearchOutcome extra = Search(withExtra, encoded.finalSegments, options.stateBudget);
  Accumulate(result, extra);
  if (extra.status == SolveStatus::Solved) {
    result.status = SolveStatus::Solved;
    result.usesExtraFlask = true;
    // Has to come first, because the pours after it may name the new flask.
    result.moves.push_back(Move::AddExtraFlask());
    result.moves.insert(result.moves.end(), extra.moves.begin(), extra.moves.end());
  } else {
    // The second search has the last word: if the plain one proved the level unsolvable but this
    // one ran out of budget, the status is GaveUp.
    result.status = extra.status;
  }
  return result;
}

// Applies the rules of ApplyPour to a description, changing it in place. A refused pour returns
// false and leaves the level as it was.
bool TryPour(LevelDescription& level, int from, int to) {
  const int count = static_cast<int>(level.size());
  if (from < 0 || to < 0 || from >= count || to >= count || from == to) return false;
  FlaskDescription& source = level[from];
  FlaskDescription& target = level[to];
  const int sourceUnits = Units(source);
  const int targetUnits = Units(target);
  if (sourceUnits < 1 || targetUnits >= target.maxSegmentsCount) return false;
  SegmentDescription& top = source.segments.front();
  if (targetUnits <= 0) {
    // top refers into the source's vector, so it must be copied before the erase below ends its
    // life.
    target.segments.insert(target.segments.begin(), top);
    source.segments.erase(source.segments.begin());
    return true;
  }
  if (target.segments.front().colorId != top.colorId) return false;
  // With 2 of 4 units in the target, space is 2: a top segment of 3 adds 2 there and keeps 1.
  const int space = target.maxSegmentsCount - targetUnits;
  if (top.size <= space) {
    target.segments.front().size += top.size;
    source.segments.erase(source.segments.begin());
  } else {
    target.segments.front().size += space;
    top.size -= space;
  }
  return true;
}

bool IsLevelWon(const LevelDescription& level) {
  return std::all_of(level.begin(), level.end(), [](const FlaskDescription& flask) {
    const int units = Units(flask);
    return units <= 0 || (flask.segments.size() <= 1 && units >= flask.maxSegmentsCount);
  });
}

// True means that all moves were legal, not that the level is won; IsLevelWon answers that. On
// failure the moves before the refused one remain applied.
bool ReplayMoves(LevelDescription& level, const std::vector<Move>& moves) {
  bool extraAdded = false;
  for (const Move& move : moves) {
    if (move.IsAddExtraFlask()) {
      // The extra flask may be added once, and an empty level has no first flask to take the
      // capacity from.
      if (extraAdded || level.empty()) return false;
      extraAdded = true;
      level.push_back({{}, level.front().maxSegmentsCount});
    } else if (!TryPour(level, move.from, move.to)) {
      return false;
    }
  }
  return true;
}

// Counts resulting boards, not pours: two pours whose results differ only in flask order count
// once.
std::size_t CountDistinctMoves(const LevelDescription& level) {
  const Board board = Encode(level).board;
  std::vector<FlaskSpan> spans;
  std::vector<FlaskSpan> childSpans;
  IndexBoard(board, spans);
  std::vector<std::string_view> parts;
  std::string key;
  CanonicalKey(board, spans, parts, key);
  StateSet results;
  // Entering the start board first keeps out pours that merely reorder the flasks.
  results.Insert(key);
  Board child;
  std::size_t distinct = 0;
  ForEachCandidate(board, spans, [&](std::size_t from, std::size_t to) {
    if (!ApplyPour(board, spans, from, to, child)) return;
    IndexBoard(child, childSpans);
    CanonicalKey(child, childSpans, parts, key);
    if (results.Insert(key)) ++distinct;
  });
  return distinct;
}

}  // namespace Lumivar::Levels
