// LevelHistory: the undo snapshots of a level, oldest first, with no upper bound.
//
// Contract:
// - Undo() takes the newest snapshot off and restores it into the level; a snapshot that does
//   not fit the level is dropped and the next older one is tried. It reports whether any
//   snapshot was restored; when none could be, the history ends empty.
// - GetHistory() gives the snapshots in the stored form, oldest first.
#pragma once

#include <vector>

#include "puzzle/base_class_with_finalizer.h"
#include "puzzle/flask.h"
#include "puzzle/flask_data.h"
#include "puzzle/level_memento.h"

namespace Lumivar {

class Level;

class LevelHistory : public BaseClassWithFinalizer {
 public:
  using BaseClassWithFinalizer::Dispose;

  explicit LevelHistory(Level& originator);
  // One snapshot per inner list; the flasks keep their saved ids.
  LevelHistory(Level& originator, const std::vector<std::vector<RestorableFlaskData>>& history);

  int Count() const { return static_cast<int>(_mementos.size()); }
  void CreateBackup(std::vector<FlaskPtr> memento);
  bool Undo();
  void Clear();
  std::vector<std::vector<RestorableFlaskData>> GetHistory() const;

 protected:
  void Dispose(bool disposing) override;

 private:
  static void DisposeFlasks(LevelMemento& memento);

  std::vector<LevelMemento> _mementos;
  Level* _originator;
};

}  // namespace Lumivar
