/*
 * Keeps earlier flask states as a stack whose newest entry is at the back, and plays them back
 * into the level that owns it. CreateBackup pushes a snapshot, and Undo pops until the level's
 * RestoreState accepts one. Snapshot flasks are disposed as soon as their entry is used, refused
 * or cleared.
 */
#include "puzzle/level_history.h"

#include <utility>

#include "puzzle/level.h"

namespace Lumivar {

LevelHistory::LevelHistory(Level& originator) : _originator(&originator) {}

LevelHistory::LevelHistory(Level& originator, const std::vector<std::vector<RestorableFlaskData>>& history)
    : _originator(&originator) {
  _mementos.reserve(history.size());
  for (const auto& snapshot : history) {
    LevelMemento memento;
    memento.flasks.reserve(snapshot.size());
    for (const auto& flask : snapshot) {
      // Building with the saved id leaves IdCounter alone and lets RestoreState find the matching
      // flask.
      memento.flasks.push_back(std::make_shared<Flask>(flask.id, FlaskData{flask.segments, flask.maxSegmentsCount}));
    }
    _mementos.push_back(std::move(memento));
  }
}

void LevelHistory::CreateBackup(std::vector<FlaskPtr> memento) { _mementos.push_back({std::move(memento)}); }

bool LevelHistory::Undo() {
  while (!_mementos.empty()) {
    LevelMemento memento = std::move(_mementos.back());
    // Popped before the attempt, so a refused snapshot is gone and the loop always gets shorter.
    _mementos.pop_back();
    bool restored = true;
    try {
      _originator->RestoreState(memento);
    } catch (const LevelRestoreError&) {
      restored = false;
    }
    // Disposing here leaves the level intact, because RestoreState copied the runs through
    // CloneData.
    DisposeFlasks(memento);
    if (restored) return true;
  }
  return false;
}

void LevelHistory::Clear() {
  for (auto& memento : _mementos) DisposeFlasks(memento);
  _mementos.clear();
}

std::vector<std::vector<RestorableFlaskData>> LevelHistory::GetHistory() const {
  std::vector<std::vector<RestorableFlaskData>> history;
  history.reserve(_mementos.size());
  for (const auto& memento : _mementos) {
    std::vector<RestorableFlaskData> snapshot;
    snapshot.reserve(memento.flasks.size());
    // These entries still point at the snapshot's live runs; Level::GetSaveData clones them
    // afterwards.
    for (const auto& flask : memento.flasks) snapshot.push_back(flask->GetRestorableFlaskData());
    history.push_back(std::move(snapshot));
  }
  return history;
}

void LevelHistory::DisposeFlasks(LevelMemento& memento) {
  for (auto& flask : memento.flasks) {
    if (flask) flask->Dispose();
  }
}

void LevelHistory::Dispose(bool disposing) {
  if (IsDisposed()) return;
  if (disposing) Clear();
  BaseClassWithFinalizer::Dispose(disposing);
}

}  // namespace Lumivar
