// GameController: which game type is in play and which levels controller serves it. Screens,
// analytics and the Kitty button listen to its events instead of asking each other.
//
// Contract:
// - SetGameType always raises OnGameTypeChanged, also for the type already current and for a
//   type without a controller. A type with a controller makes it current and raises
//   OnLevelsControllerChanged first; a type without one logs "Unknown game type" and keeps
//   the current controller.
// - The controllers are not owned; they are components of the same scene.
#pragma once

#include <map>

#include "common/event.h"
#include "engine/scene/component.h"
#include "flow/game_type.h"
#include "flow/levels_controller.h"

namespace Lumivar {

class GameController : public Engine::Component {
 public:
  using Binding = std::map<GameType, ILevelsController*>;

  void Initialize(GameType gameType, Binding binding);
  void SetGameType(GameType gameType);

  // The current game type (a member named GameType would clash with the enum).
  GameType GetGameType() const { return gameType; }
  ILevelsController* CurrentLevelsController() const { return currentLevelsController; }
  // The controller bound to a type (nullptr when none).
  ILevelsController* LevelsControllerOf(GameType type) const;
  const Binding& GetBinding() const { return binding; }

  Common::Event<ILevelsController*> OnLevelsControllerChanged;
  Common::Event<GameType> OnGameTypeChanged;

  std::string TypeName() const override { return "GameController"; }

 private:
  Binding binding;
  ILevelsController* currentLevelsController = nullptr;
  GameType gameType = GameType::Unknown;
};

}  // namespace Lumivar
