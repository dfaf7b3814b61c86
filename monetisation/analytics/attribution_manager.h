// AttributionManager: starts the attribution SDK and hands it the game's events, adding where
// the player is: "level" (the current levels controller's global level number) when asked,
// then "mode" ("default" in the standard game, "pet" in the Kitty quest) and, in the Kitty
// quest with a level, "pet_level" (the Kitty controller's current level id).
//
// Contract:
// - One instance per process is the shared one (`instance`), set by Initialize and cleared
//   when it is destroyed; the senders reach the service through it.
// - Initialize starts the SDK with the configured app token in the production environment,
//   then sets Initialized and raises OnInitialized. The token is never logged.
// - TrackEvent before Initialize drops the event with a developer warning (the service would).
#pragma once

#include <string_view>

#include "common/event.h"
#include "engine/scene/component.h"
#include "platform/analytics/attribution_sdk.h"

namespace Lumivar {

class GameController;
class ILevelsController;

class AttributionManager : public Engine::Component {
 public:
  explicit AttributionManager(IAttributionSdk& sdk) : sdk(sdk) {}
  ~AttributionManager() override;

  // The SDK's own options, set where the scene is built.
  bool eventBuffering = false;
  bool sendInBackground = false;
  bool launchDeferredDeeplink = true;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  AttributionEnvironment environment = AttributionEnvironment::Sandbox;

  void Initialize(GameController* gameController, ILevelsController* kittyLevelsController);
  bool Initialized() const { return initialized; }
  Common::Event<> OnInitialized;

  void TrackEvent(AttributionEvent event, std::string_view eventName, bool needAbTestInfo, bool addLevelId);

  static inline AttributionManager* instance = nullptr;

  std::string TypeName() const override { return "AttributionManager"; }

 private:
  IAttributionSdk& sdk;
  GameController* gameController = nullptr;
  ILevelsController* kittyLevelsController = nullptr;
  bool initialized = false;
};

}  // namespace Lumivar
