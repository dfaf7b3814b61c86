// Level: one puzzle in play — its flasks, the moves made on them, a limited undo, a one-time
// extra empty flask and the win test — publishing what happens as events.
//
// Contract:
// - Building the flasks resets the flask id counter, so they have ids 1..n in description
//   order; the extra flask, when added, comes last with the next id.
// - A move records a snapshot of both flasks before the pour; a refused pour records nothing.
//   Moves never change the undo count; an undo reverts exactly the newest restorable move and
//   uses up one undo. The extra flask is outside the history and survives undo.
// - Reload() starts a new attempt from the description the level was started from (never a
//   saved position): fresh flasks, full undo allowance, no extra flask, empty history.
// - The undo allowance is handed in by the level's owner (the levels controller, from the
//   configuration); the level reads no configuration of its own. A changed allowance counts
//   from the next fresh attempt: the undos left now stay as they are.
// - OnUndoStepCountChanged fires on every assignment of the undo count, even to the same value.
// - Events fired inside a constructor reach nobody; subscribe after construction.
// - All calls come from the main thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "common/event.h"
#include "puzzle/base_class_with_finalizer.h"
#include "puzzle/flask.h"
#include "puzzle/flask_data.h"
#include "puzzle/level_history.h"
#include "puzzle/level_memento.h"

namespace Lumivar {

class Level : public BaseClassWithFinalizer {
 public:
  // The stored form of an interrupted level.
  struct SaveData {
    int UndoCount = 0;
    bool IsExtraFlasksAdded = false;
    // Current content of every flask, the extra flask included.
    std::vector<FlaskData> Flasks;
    // One inner list per snapshot, oldest first.
    std::vector<std::vector<RestorableFlaskData>> UndoHistory;
  };

  using BaseClassWithFinalizer::Dispose;

  // The undos of an attempt when the owner hands none.
  static constexpr int DEFAULT_UNDO_ALLOWANCE = 3;

  explicit Level(int undoAllowance = DEFAULT_UNDO_ALLOWANCE);
  explicit Level(std::vector<FlaskData> data, int undoAllowance = DEFAULT_UNDO_ALLOWANCE);
  // Resumes savedData when present; Reload() still goes back to initialLevel.
  Level(std::vector<FlaskData> initialLevel, std::optional<SaveData> savedData,
        int undoAllowance = DEFAULT_UNDO_ALLOWANCE);
  // Resumes saveData; its flasks are also what Reload() goes back to.
  explicit Level(SaveData saveData, int undoAllowance = DEFAULT_UNDO_ALLOWANCE);

  Common::Event<const std::vector<FlaskPtr>&> OnLoad;
  Common::Event<const std::vector<FlaskPtr>&> OnReload;
  Common::Event<const FlaskPtr&, const FlaskPtr&> OnMoveWater;
  Common::Event<const FlaskPtr&> OnExtraFlaskAdded;
  Common::Event<> OnExtraFlaskNotAvailable;
  Common::Event<const std::vector<FlaskPtr>&> OnUndoStep;
  Common::Event<> OnUndoStepOver;
  Common::Event<int> OnUndoStepCountChanged;

  const std::vector<FlaskPtr>& Flasks() const { return flasks; }
  int UndoCount() const { return undoCount; }
  void SetUndoCount(int value);
  // The undos a fresh attempt starts with (Reload, ResetUndoSteps). Setting it leaves the
  // undos left as they are.
  int UndoAllowance() const { return undoAllowance; }
  void SetUndoAllowance(int value) { undoAllowance = value; }
  bool IsExtraFlasksAvailable() const { return isExtraFlasksAvailable; }
  bool IsExtraFlasksAdded() const { return isExtraFlasksAdded; }
  const std::vector<FlaskData>& InitialData() const { return initialData; }

  void Load(std::vector<FlaskData> data);
  // A copy: the result shares no segment with the flasks in play.
  SaveData GetSaveData() const;
  // Moves that can still be undone.
  int HistoryCount() const;

  // Throws std::invalid_argument for a null flask or one that is not in Flasks() (for instance
  // one kept from before a Reload).
  bool TryMoveWater(const FlaskPtr& from, const FlaskPtr& to);
  bool TryUndoStep();
  void ResetUndoSteps();
  void SetExtraFlasksAvailable();
  bool TryAddExtraFlask();
  void Reload();
  bool IsLevelFinished() const;

  // Deep copies of the given flasks, in the given order.
  std::vector<FlaskPtr> GetState(const std::vector<FlaskPtr>& modifiedFlasks) const;
  // Throws LevelRestoreError, changing nothing, when a snapshot flask matches no flask here.
  void RestoreState(const LevelMemento& memento);

 protected:
  void Dispose(bool disposing) override;

 private:
  void BuildFlasks(const std::vector<FlaskData>& data);
  void RestoreSaved(const SaveData& saveData);

  std::vector<FlaskPtr> flasks;
  std::vector<FlaskData> initialData;
  int undoAllowance = DEFAULT_UNDO_ALLOWANCE;
  int undoCount = 0;
  bool isExtraFlasksAvailable = false;
  bool isExtraFlasksAdded = false;
  std::unique_ptr<LevelHistory> history;
};

using LevelPtr = std::shared_ptr<Level>;

}  // namespace Lumivar
