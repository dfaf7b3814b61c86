#include "puzzle/level.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace Lumivar {

namespace {

std::vector<FlaskData> CopyOf(const std::vector<FlaskData>& data) { return CloneFlaskData(data); }

}  // namespace

Level::Level(int undoAllowance)
    : undoAllowance(undoAllowance), undoCount(undoAllowance), history(std::make_unique<LevelHistory>(*this)) {}

Level::Level(std::vector<FlaskData> data, int undoAllowance) : Level(undoAllowance) { Load(std::move(data)); }

Level::Level(std::vector<FlaskData> initialLevel, std::optional<SaveData> savedData, int undoAllowance)
    : Level(undoAllowance) {
  if (savedData) {
    RestoreSaved(*savedData);
  } else {
    BuildFlasks(initialLevel);
  }
  // Kept as a copy so a caller mutating its list cannot change what a restart goes back to.
  initialData = CopyOf(initialLevel);
}

Level::Level(SaveData saveData, int undoAllowance) : Level(undoAllowance) {
  RestoreSaved(saveData);
  initialData = CopyOf(saveData.Flasks);
}

void Level::RestoreSaved(const SaveData& saveData) {
  undoCount = saveData.UndoCount;
  isExtraFlasksAdded = saveData.IsExtraFlasksAdded;
  history = std::make_unique<LevelHistory>(*this, saveData.UndoHistory);
  BuildFlasks(saveData.Flasks);
}

void Level::SetUndoCount(int value) {
  undoCount = value;
  OnUndoStepCountChanged(undoCount);
}

void Level::Load(std::vector<FlaskData> data) {
  initialData = CopyOf(data);
  BuildFlasks(initialData);
  OnLoad(flasks);
}

int Level::HistoryCount() const { return history ? history->Count() : 0; }

Level::SaveData Level::GetSaveData() const {
  SaveData data;
  data.UndoCount = undoCount;
  data.IsExtraFlasksAdded = isExtraFlasksAdded;
  data.Flasks.reserve(flasks.size());
  for (const auto& flask : flasks) data.Flasks.push_back({CloneSegments(flask->Segments()), flask->MaxSegmentsCount()});
  data.UndoHistory = history->GetHistory();
  for (auto& snapshot : data.UndoHistory) {
    for (auto& flask : snapshot) flask.segments = CloneSegments(flask.segments);
  }
  return data;
}

bool Level::TryMoveWater(const FlaskPtr& from, const FlaskPtr& to) {
  if (!from || !to) throw std::invalid_argument("A move needs two flasks");
  // A flask kept from before a Reload shares its id with a new one; pouring it would record a
  // snapshot that undo then writes into the wrong flask.
  const auto owned = [this](const FlaskPtr& flask) {
    return std::find(flasks.begin(), flasks.end(), flask) != flasks.end();
  };
  if (!owned(from) || !owned(to)) throw std::invalid_argument("A move takes flasks of this level only");
  auto snapshot = GetState({from, to});
  if (!to->TryMergeLastSegments(*from)) {
    for (auto& flask : snapshot) flask->Dispose();
    return false;
  }
  history->CreateBackup(std::move(snapshot));
  OnMoveWater(from, to);
  return true;
}

bool Level::TryUndoStep() {
  if (history->Count() == 0) return false;
  if (undoCount <= 0) {
    OnUndoStepOver();
    return false;
  }
  // Only a damaged saved history can leave nothing restorable; that is no undo, so it neither
  // announces a step nor uses one up.
  if (!history->Undo()) return false;
  OnUndoStep(flasks);
  SetUndoCount(undoCount - 1);
  return true;
}

void Level::ResetUndoSteps() { SetUndoCount(undoAllowance); }

void Level::SetExtraFlasksAvailable() { isExtraFlasksAvailable = true; }

bool Level::TryAddExtraFlask() {
  if (isExtraFlasksAdded) return false;
  if (!isExtraFlasksAvailable) {
    OnExtraFlaskNotAvailable();
    return false;
  }
  if (flasks.empty()) throw std::logic_error("An extra flask needs a level with at least one flask");

  // The id counter is shared by every level of the process, so another level built meanwhile
  // may have moved it; the next id after this level's own keeps ids unique for undo.
  int nextId = 0;
  for (const auto& flask : flasks) nextId = std::max(nextId, flask->Id);
  auto flask = std::make_shared<Flask>(nextId + 1, FlaskData{{}, flasks.front()->MaxSegmentsCount()});
  Flask::IdCounter = std::max(Flask::IdCounter, flask->Id);
  flasks.push_back(flask);

  isExtraFlasksAdded = true;
  OnExtraFlaskAdded(flask);
  return true;
}

void Level::Reload() {
  BuildFlasks(initialData);
  ResetUndoSteps();
  isExtraFlasksAvailable = false;
  isExtraFlasksAdded = false;
  history->Clear();
  OnReload(flasks);
}

bool Level::IsLevelFinished() const {
  return std::all_of(flasks.begin(), flasks.end(), [](const FlaskPtr& flask) { return flask->IsCompleted(); });
}

std::vector<FlaskPtr> Level::GetState(const std::vector<FlaskPtr>& modifiedFlasks) const {
  std::vector<FlaskPtr> state;
  state.reserve(modifiedFlasks.size());
  for (const auto& flask : modifiedFlasks) {
    if (!flask) throw std::invalid_argument("A snapshot needs a flask");
    state.push_back(flask->Clone());
  }
  return state;
}

void Level::RestoreState(const LevelMemento& memento) {
  // All targets are found before any is touched: a half-restored move would create or destroy
  // liquid once an older snapshot is restored on top of it.
  std::vector<std::pair<Flask*, const Flask*>> targets;
  targets.reserve(memento.flasks.size());
  for (const auto& snapshot : memento.flasks) {
    if (!snapshot) throw LevelRestoreError("Undo snapshot holds no flask");
    auto match =
        std::find_if(flasks.begin(), flasks.end(), [&](const FlaskPtr& flask) { return flask->Id == snapshot->Id; });
    if (match == flasks.end()) {
      throw LevelRestoreError("Undo snapshot flask " + std::to_string(snapshot->Id) + " matches no flask of the level");
    }
    targets.emplace_back(match->get(), snapshot.get());
  }
  for (auto& [flask, snapshot] : targets) flask->CloneData(*snapshot);
}

void Level::BuildFlasks(const std::vector<FlaskData>& data) {
  Flask::ResetIdCounter();
  flasks.clear();
  flasks.reserve(data.size() + 1);
  for (const auto& flask : data) flasks.push_back(std::make_shared<Flask>(flask));
}

void Level::Dispose(bool disposing) {
  if (IsDisposed()) return;
  if (disposing) {
    for (auto& flask : flasks) flask->Dispose();
    flasks.clear();
    history->Dispose();
  }
  BaseClassWithFinalizer::Dispose(disposing);
}

}  // namespace Lumivar
