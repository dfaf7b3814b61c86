// Setup: the start-up component. It takes the scene's list of references (SceneRefs) and
// wires the components together once, in a fixed order, when the scene starts; then it keeps the Kitty
// enabling rule. The order is part of the game's behaviour (components must not depend on one
// another before their Initialize call), so every call and log line of start-up is published
// on OnStartupCall as it happens.
//
// Start-up, from the first frame: frame rate 60 with vertical sync off; the end of that frame;
// localization; the debug panel; the core (levels controllers, game controller in Standart,
// resources, the screen state machine, achievements, the Kitty quest); the data step, which
// subscribes to the configuration binding and waits for it without holding start-up up; the
// common services; the user interface, which enters the initial screen.
//
// Kitty enabling rule: on the first configuration update only, the Kitty quest is enabled when
// the standard level number has reached KittyConfig::StartShowingKittyLevelNumber, else on the
// first standard level load that reaches it. Until a configuration update has arrived the quest
// stays disabled, whatever the level.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/event.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "flow/setup/scene_refs.h"
#include "puzzle/level.h"

namespace Lumivar {

class Setup : public Engine::Component {
 public:
  static constexpr int TARGET_FRAME_RATE = 60;

  // The scene's references, filled once where the scene is built, before the first frame.
  SceneRefs refs;

  void OnConfigUpdate();
  bool ConditionToEnableKitty(int levelId) const;
  void OnStandartLevelFinished(int levelId, const std::shared_ptr<Level>& level);

  // Start-up has run to its last line ("Initialize finished").
  bool IsInitialized() const { return isInitialized; }
  bool IsWaitingForKittyLevel() const { return levelLoadedSubscription.Active(); }

  // Each call and developer log line of start-up, in order ("log Initialize started").
  Common::Event<const std::string&> OnStartupCall;

  std::string TypeName() const override { return "Setup"; }

 protected:
  void OnStart() override;

 private:
  Engine::Routine CoInitialize();
  Engine::Routine CoInitializeData();
  void InitializeDebug();
  void InitializeCore();
  void InitializeCommon();
  void InitializeAnalytics();
  void InitializeUI();
  void EnableKitty();
  void Log(std::string_view line);
  void Trace(std::string_view call);

  bool started = false;
  bool isInitialized = false;
  Common::Subscription configSubscription;
  Common::Subscription levelLoadedSubscription;
};

}  // namespace Lumivar
