/*
 * Starts the attribution SDK from the component's option fields, then stamps each event with the
 * player's level and mode before passing it on. Initialize keeps two borrowed controller pointers,
 * which must stay valid while events are sent. TrackEvent asks them anew for each event, so the
 * stamp reflects the moment of sending.
 */
#include "monetisation/analytics/attribution_manager.h"

#include <string>

#include "flow/config/config.h"
#include "flow/devlog/dev_log.h"
#include "flow/game_controller.h"
#include "monetisation/analytics/analytics_names.h"

namespace Lumivar {

// Clears the shared pointer only if it is still this object; otherwise destroying an older manager
// would cut off a newer one.
AttributionManager::~AttributionManager() {
  if (instance == this) instance = nullptr;
}

void AttributionManager::Initialize(GameController* controller, ILevelsController* kittyController) {
  gameController = controller;
  kittyLevelsController = kittyController;
  instance = this;
  environment = AttributionEnvironment::Production;
  AttributionConfig config;
  config.appToken = Config::ATTRIBUTION_APP_TOKEN;
  config.environment = environment;
  config.allowSuppressLogLevel = logLevel == AttributionLogLevel::Suppress;
  config.logLevel = logLevel;
  config.sendInBackground = sendInBackground;
  config.eventBuffering = eventBuffering;
  config.launchDeferredDeeplink = launchDeferredDeeplink;
  sdk.Start(config);
  // Set after Start and before the raise, so listeners of OnInitialized can already send events.
  initialized = true;
  DevLog::Logf(DebugLogType::Analytics, "Attribution started ({}, log level {})", ToString(environment),
               ToString(logLevel));
  OnInitialized.Raise();
}

void AttributionManager::TrackEvent(AttributionEvent event, std::string_view eventName, bool /*needAbTestInfo*/,
                                    bool addLevelId) {
  if (!initialized) {
    DevLog::LogWarning(DebugLogType::Analytics,
                       std::string("Attribution not started, dropped ") + std::string(eventName));
    return;
  }
  using Key = AttributionKeyPartnerParameter;
  // Without a game controller the event still goes out, just without level and mode.
  ILevelsController* current = gameController ? gameController->CurrentLevelsController() : nullptr;
  if (addLevelId && current) event.AddPartnerParameter(Key::LEVEL, std::to_string(current->GlobalLevelId()));
  GameType type = gameController ? gameController->GetGameType() : GameType::Unknown;
  if (type == GameType::KittyQuest) {
    event.AddPartnerParameter(Key::MODE, AttributionValuePartnerParameter::PET);
    // With global level 42 and Kitty level 7, the event carries both: level "42" and pet level
    // "7".
    if (addLevelId && kittyLevelsController) {
      event.AddPartnerParameter(Key::PET_LVL_ID, std::to_string(kittyLevelsController->CurrentLevelId()));
    }
  } else if (type == GameType::Standart) {
    event.AddPartnerParameter(Key::MODE, AttributionValuePartnerParameter::DEFAULT);
  }
  DevLog::Log(DebugLogType::Analytics, std::string("Attribution event ") + std::string(eventName));
  sdk.TrackEvent(event);
}

}  // namespace Lumivar
