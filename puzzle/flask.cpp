/*
 * Holds a flask's liquid as a stack of runs with a running unit total, and pours the top run of
 * one flask onto another. Initialize sets the list, the total and the capacity together, and the
 * filling constructors, CloneData and Clone go through it, so each ends up with copied runs. After
 * that, pouring and removing must change the list and the total in step, because the empty, full
 * and completed tests read the total.
 */
#include "puzzle/flask.h"

namespace Lumivar {

std::vector<FlaskSegmentPtr> CloneSegments(const std::vector<FlaskSegmentPtr>& segments) {
  std::vector<FlaskSegmentPtr> copies;
  copies.reserve(segments.size());
  for (const auto& segment : segments) {
    // Null entries are dropped, so the result can be shorter than the source.
    if (segment) copies.push_back(segment->Clone());
  }
  return copies;
}

std::vector<FlaskData> CloneFlaskData(const std::vector<FlaskData>& flasks) {
  std::vector<FlaskData> copies;
  copies.reserve(flasks.size());
  for (const auto& flask : flasks) copies.push_back({CloneSegments(flask.segments), flask.maxSegmentsCount});
  return copies;
}

void Flask::ResetIdCounter() { IdCounter = 0; }

Flask::Flask() : Id(++IdCounter) {}

Flask::Flask(const std::vector<FlaskSegmentPtr>& segments, int maxSegmentsCount) : Flask() {
  Initialize(segments, maxSegmentsCount);
}

Flask::Flask(const FlaskData& data) : Flask(data.segments, data.maxSegmentsCount) {}

Flask::Flask(int id, const FlaskData& data) : Id(id) { Initialize(data.segments, data.maxSegmentsCount); }

FlaskSegmentPtr Flask::Last() const {
  // Dispose clears the list but leaves the count, so both are tested before front() is called.
  return currentSegmentsCount > 0 && !segments.empty() ? segments.front() : nullptr;
}

void Flask::Initialize(const std::vector<FlaskSegmentPtr>& source, int maxSegmentsCount) {
  // Built aside first: the source may be this flask's own list (CloneData of itself).
  std::vector<FlaskSegmentPtr> copies;
  int count = 0;
  copies.reserve(source.size());
  for (const auto& segment : source) {
    // An empty run would sit in the stack as a second segment and keep a full flask of one
    // colour from ever counting as completed.
    if (!segment || segment->size <= 0) continue;
    copies.push_back(segment->Clone());
    count += segment->size;
  }
  segments = std::move(copies);
  currentSegmentsCount = count;
  this->maxSegmentsCount = maxSegmentsCount;
}

void Flask::CloneData(const Flask& flask) { Initialize(flask.segments, flask.maxSegmentsCount); }

std::shared_ptr<Flask> Flask::Clone() const {
  return std::make_shared<Flask>(Id, FlaskData{segments, maxSegmentsCount});
}

FlaskData Flask::GetFlaskData() const { return {segments, maxSegmentsCount}; }

RestorableFlaskData Flask::GetRestorableFlaskData() const { return {Id, segments, maxSegmentsCount}; }

bool Flask::IsEmpty() const { return currentSegmentsCount <= 0; }

bool Flask::IsFull() const { return currentSegmentsCount >= maxSegmentsCount; }

bool Flask::HasSameColors() const { return segments.size() <= 1; }

// With capacity 4, a single run of 4 passes and a single run of 3 does not.
bool Flask::IsCompleted() const { return IsEmpty() || (HasSameColors() && IsFull()); }

bool Flask::TryMergeLastSegments(Flask& from) {
  if (&from == this || from.currentSegmentsCount < 1) return false;
  if (IsFull()) return false;

  const FlaskSegmentPtr run = from.Last();
  if (!run) return false;

  if (IsEmpty()) {
    // The object itself changes flasks; run keeps it alive and readable after the source drops its
    // entry.
    segments.insert(segments.begin(), run);
    from.RemoveLastSegment();
    currentSegmentsCount += run->size;
    return true;
  }

  const FlaskSegmentPtr top = Last();
  if (top->colorId != run->colorId) return false;

  const int free = maxSegmentsCount - currentSegmentsCount;
  if (run->size <= free) {
    const int moved = run->size;
    top->size += moved;
    from.RemoveLastSegment();
    currentSegmentsCount += moved;
  } else {
    // Holding 3 of 4 against a matching run of 2 gives free = 1: this flask ends at 4 and the
    // source keeps a run of 1.
    top->size += free;
    from.TakeFromLastSegment(free);
    currentSegmentsCount = maxSegmentsCount;
  }
  return true;
}

void Flask::RemoveLastSegment() {
  if (segments.empty()) return;
  // A copy of the pointer, since erase destroys the list entry while the size is still needed
  // below.
  const FlaskSegmentPtr top = segments.front();
  segments.erase(segments.begin());
  if (currentSegmentsCount > 0) currentSegmentsCount -= top->size;
}

void Flask::TakeFromLastSegment(int size) {
  if (segments.empty()) return;
  const FlaskSegmentPtr& top = segments.front();
  if (size >= top->size) {
    // top must not be used after this call, as it refers into the list that erase shifts.
    RemoveLastSegment();
    return;
  }
  top->size -= size;
  currentSegmentsCount -= size;
}

void Flask::Dispose(bool disposing) {
  if (IsDisposed()) return;
  if (disposing) segments.clear();
  BaseClassWithFinalizer::Dispose(disposing);
}

}  // namespace Lumivar
