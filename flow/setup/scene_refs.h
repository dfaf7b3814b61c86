// SceneRefs: the scene's list of references, the one place that says which component start-up
// wires to which. The scene's outline fills it once while it builds the scene and hands it to
// Setup; the program keeps the same list in the built scene (GameScene). Every member must be
// set: start-up stops with an error naming the first one it finds missing.
#pragma once

#include <memory>

#include "engine/device/device_info.h"
#include "engine/device/reachability.h"
#include "engine/device/url_opener.h"
#include "engine/scene/node.h"
#include "puzzle/level_provider.h"

namespace Lumivar {

class AchievementManager;
class AchievementsInit;
class AdsInit;
class AnalyticsInit;
class AnalyticsSdkManager;
class AttributionManager;
class DebugView;
class GameController;
class HintsInit;
class IAdMediationSdk;
class IConfigBinding;
class KittyDebugView;
class KittyHintsInit;
class KittyLevelsController;
class KittyQuestController;
class LocalizationManager;
class NotificationManager;
class SoundController;
class StandartLevelsController;
class UIAchievementPopUpView;
class UIAchievementView;
class UIController;
class UIFinishView;
class UIFlaskGameTypeViewBase;
class UIGameView;
class UIGdprView;
class UIHintsView;
class UIKittyQuestButton;
class UIKittyQuestProgressBar;
class UIKittyQuestView;
class UIPopUpView;
class UIProfileView;
class UIResources;

struct SceneRefs {
  // The two level assets.
  std::shared_ptr<ILevelProvider> standartLevelsJson;
  std::shared_ptr<ILevelProvider> kittyLevelsJson;
  // The core: localization, resources, sound, the controllers, achievements.
  LocalizationManager* localizationManager = nullptr;
  UIResources* resources = nullptr;
  SoundController* soundController = nullptr;
  GameController* gameController = nullptr;
  UIController* uiController = nullptr;
  StandartLevelsController* standartLevelsController = nullptr;
  KittyLevelsController* kittyLevelsController = nullptr;
  KittyQuestController* kittyQuestController = nullptr;
  AchievementManager* achievementManager = nullptr;
  AchievementsInit* achievementsInit = nullptr;
  // The configuration binding. None: the shipped defaults stand in for the first configuration
  // update once the data step has run (the Kitty enabling rule then applies). Optional.
  IConfigBinding* configBinding = nullptr;
  // Screens and views.
  DebugView* debugView = nullptr;
  UIGameView* gameView = nullptr;
  UIFlaskGameTypeViewBase* standartGameTypeView = nullptr;
  UIFlaskGameTypeViewBase* kittyQuestGameTypeView = nullptr;
  UIFinishView* finishView = nullptr;
  UIHintsView* hintsView = nullptr;
  HintsInit* hintsInit = nullptr;
  // The restart button, where the restart hint points.
  Engine::Node* restartButtonTransform = nullptr;
  UIProfileView* profileView = nullptr;
  UIAchievementView* achievementView = nullptr;
  UIAchievementPopUpView* achievementPopUpView = nullptr;
  // Device facts and links (the profile's feedback, the consent screen's privacy page).
  const Engine::IDeviceInfo* deviceInfo = nullptr;
  Engine::IUrlOpener* urlOpener = nullptr;
  // Ads: the placement policy, the mediation SDK the wrapper talks to, the device's network
  // (none: online; optional), the message pop-up and the consent screen.
  AdsInit* adsInit = nullptr;
  IAdMediationSdk* adMediationSdk = nullptr;
  const Engine::IReachability* reachability = nullptr;
  UIPopUpView* popUpView = nullptr;
  UIGdprView* gdprView = nullptr;
  // Analytics senders, notifications and the gameplay listeners.
  AnalyticsSdkManager* analyticsSdkManager = nullptr;
  AttributionManager* attributionManager = nullptr;
  AnalyticsInit* analyticsInit = nullptr;
  NotificationManager* notificationManager = nullptr;
  // The Kitty quest's views (its pop-ups are the quest view's).
  KittyDebugView* kittyDebugView = nullptr;
  UIKittyQuestView* kittyQuestView = nullptr;
  UIKittyQuestButton* kittyQuestButton = nullptr;
  UIKittyQuestProgressBar* kittyQuestProgressBar = nullptr;
  KittyHintsInit* kittyHintsInit = nullptr;
};

}  // namespace Lumivar
