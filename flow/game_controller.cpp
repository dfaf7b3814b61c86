/*
 * Keeps the current game type with the levels controller bound to it, and raises its events on a
 * switch, even one to the same type.
 */
#include "flow/game_controller.h"

#include <utility>

#include "flow/devlog/dev_log.h"

namespace Lumivar {

void GameController::Initialize(GameType type, Binding value) {
  // Stored first, because SetGameType looks the type up in it.
  binding = std::move(value);
  SetGameType(type);
}

void GameController::SetGameType(GameType type) {
  DevLog::Logf(DebugLogType::Game, "SetGameType: {}", ToString(type));
  gameType = type;
  auto found = binding.find(type);
  if (found != binding.end() && found->second) {
    currentLevelsController = found->second;
    // Raised before OnGameTypeChanged, so listeners of that event already find the new controller
    // in place.
    OnLevelsControllerChanged.Raise(currentLevelsController);
  } else {
    DevLog::LogError(DebugLogType::Game, "Unknown game type");
  }
  OnGameTypeChanged.Raise(gameType);
}

// Looks a type up without switching to it; an unbound type gives null.
ILevelsController* GameController::LevelsControllerOf(GameType type) const {
  auto found = binding.find(type);
  return found == binding.end() ? nullptr : found->second;
}

}  // namespace Lumivar
