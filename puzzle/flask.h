// Flask: a container of coloured liquid measured in whole units, holding a stack of segments,
// and the one rule by which liquid moves between two flasks.
//
// Contract:
// - CurrentSegmentsCount() is the sum of the segment sizes; Last() is the top segment, or null
//   when the flask is empty. Segments() lists the content top first.
// - A flask built from a description copies its segments; the caller's objects are never
//   shared. Segments of size 0 hold no liquid and are not kept.
// - Ids come from the process-wide IdCounter (pre-increment, so the first flask after
//   ResetIdCounter() gets 1); the (id, FlaskData) constructor and Clone() leave it untouched.
// - TryMergeLastSegments is called on the receiving flask; a refused pour changes nothing.
//   Pouring into an empty flask moves the whole top run without a capacity check, which is why
//   every flask of one level has the same capacity.
#pragma once

#include <memory>
#include <vector>

#include "puzzle/base_class_with_finalizer.h"
#include "puzzle/flask_data.h"
#include "puzzle/flask_segment.h"

namespace Lumivar {

class Flask : public BaseClassWithFinalizer {
 public:
  using BaseClassWithFinalizer::Dispose;

  // Identity within the level; -1 until assigned.
  int Id = -1;
  // The last id handed out.
  static inline int IdCounter = 0;
  static void ResetIdCounter();

  Flask();
  Flask(const std::vector<FlaskSegmentPtr>& segments, int maxSegmentsCount);
  explicit Flask(const FlaskData& data);
  Flask(int id, const FlaskData& data);

  FlaskSegmentPtr Last() const;
  int MaxSegmentsCount() const { return maxSegmentsCount; }
  int CurrentSegmentsCount() const { return currentSegmentsCount; }
  const std::vector<FlaskSegmentPtr>& Segments() const { return segments; }

  void Initialize(const std::vector<FlaskSegmentPtr>& segments, int maxSegmentsCount);
  // Deep copy of the other flask's content and capacity; keeps this flask's Id.
  void CloneData(const Flask& flask);
  std::shared_ptr<Flask> Clone() const;
  // The live segment objects, top first: serialise at once, do not keep.
  FlaskData GetFlaskData() const;
  RestorableFlaskData GetRestorableFlaskData() const;

  bool IsEmpty() const;
  bool IsFull() const;
  // True when the flask holds at most one segment object; colour ids are not compared.
  bool HasSameColors() const;
  bool IsCompleted() const;

  bool TryMergeLastSegments(Flask& mergeFlask);
  void RemoveLastSegment();
  void TakeFromLastSegment(int size);

 protected:
  void Dispose(bool disposing) override;

  // Top first: index 0 is the top of the flask.
  std::vector<FlaskSegmentPtr> segments;

 private:
  int maxSegmentsCount = 0;
  int currentSegmentsCount = 0;
};

using FlaskPtr = std::shared_ptr<Flask>;

}  // namespace Lumivar
