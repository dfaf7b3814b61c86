#include "app/scene_outline.h"

#include <algorithm>
#include <string>
#include <vector>

#include "achievements/achievement_manager.h"
#include "achievements/achievements_init.h"
#include "achievements/screens/achievement_screen_prefabs.h"
#include "achievements/screens/ui_achievement_pop_up_view.h"
#include "achievements/screens/ui_achievement_view.h"
#include "achievements/screens/ui_profile_view.h"
#include "app/back_key.h"
#include "app/saved_progress_notice.h"
#include "app/stand_ins.h"
#include "backend/core/mono_utils.h"
#include "engine/input/input_system.h"
#include "engine/scene/node.h"
#include "flow/debug_panel_prefabs.h"
#include "flow/debug_view.h"
#include "flow/game_controller.h"
#include "flow/setup/setup.h"
#include "flow/standart_levels_controller.h"
#include "flow/ui_controller.h"
#include "kitty/kitty_levels_controller.h"
#include "kitty/kitty_quest_controller.h"
#include "kitty/screens/kitty_hints_init.h"
#include "kitty/screens/kitty_prefabs.h"
#include "localization/localization_manager.h"
#include "monetisation/ads/ads.h"
#include "monetisation/ads/ads_init.h"
#include "monetisation/analytics/analytics_init.h"
#include "monetisation/analytics/analytics_sdk_manager.h"
#include "monetisation/analytics/attribution_manager.h"
#include "monetisation/consent/gdpr_prefabs.h"
#include "monetisation/notifications/notification_manager.h"
#include "monetisation/performance/performance_tuning_init.h"
#include "monetisation/rate_prefabs.h"
#include "monetisation/ui_rate_view.h"
#include "platform/ads/desktop_ad_mediation_sdk.h"
#include "platform/notifications/desktop_notifications.h"
#include "presentation/board/board_prefabs.h"
#include "presentation/color_symbols.h"
#include "presentation/finish_prefabs.h"
#include "presentation/game_screen_prefabs.h"
#include "presentation/hints/hints_init.h"
#include "presentation/hints/hints_prefabs.h"
#include "presentation/result_prefabs.h"
#include "presentation/ui_game_view.h"
#include "presentation/ui_resources.h"
#include "sound/sound_controller.h"

namespace Lumivar {
namespace {

using Engine::Node;

// Ads and consent: the message pop-up and the consent screen over the screens, the ad SDK's
// overlay above everything, the policy among the systems. The banner's height stays free at the
// bottom of the game screen: the in-level buttons and the boards' flask areas move up.
void BuildAds(Engine::Scene& scene, Node& systems, const SceneServices& services, GameScene& built) {
  Tavrin::Consent::ConsentKitSetup consent{&services.preferences, {}};
  if (services.regionCode) consent.regionCode = [code = *services.regionCode] { return code; };
  Tavrin::Consent::ConsentKit::SetSharedEnvironment(std::move(consent));
  built.consentKit = &Tavrin::Consent::ConsentKit::Shared();
  Tavrin::Core::MonoUtils::Instance(scene);
  built.adMediationSdk = &services.standIns.ads;
  // The SDK drew its overlay when it was made; it stays above the screens.
  if (Node* overlay = services.standIns.ads.Overlay()) overlay->SetAsLastSibling();
  built.gdprView->consentKit = built.consentKit;
  auto& policy = systems.AddChild("AdsInit").AddComponent<AdsInit>();
  policy.consentKit = built.consentKit;
  policy.bannerHeight = DesktopAdMediationSdk::BANNER_HEIGHT;
  UIGameView* game = built.gameView;
  std::vector<UIFlaskGameTypeViewBase*> boards = {built.standartGameTypeView, built.kittyQuestGameTypeView};
  // Everything along the game screen's bottom edge rises by the banner's height (the kitty too).
  std::vector<std::pair<Engine::Handle<Node>, float>> bottomRow;
  for (const char* name : {"BottomBar", "KittyButton"}) {
    if (Node* node = game->GetNode()->Find(name))
      bottomRow.emplace_back(node->GetHandle(), node->Rect().anchoredPosition.y);
  }
  policy.onBannerInset = [bottomRow, boards](float inset) {
    for (const auto& [node, y] : bottomRow) {
      if (Node* raised = node.Get()) raised->Rect().anchoredPosition.y = y + inset;
    }
    // A board laid out anew mid-pour would cut the pour short, and would drop a lifted flask:
    // it waits until no flask is up.
    if (std::any_of(boards.begin(), boards.end(),
                    [](const auto* board) { return board->HasPourInFlight() || board->SelectedFlask(); }))
      return false;
    Engine::Rect area = Prefabs::BOARD_SAFE_AREA;
    area.y += inset;
    area.height -= inset;
    for (auto* board : boards) board->SetSafeArea(area);
    return true;
  };
  game->isAdsWillDisplayed = [] { return Ads::IsAdsWillDisplayed(); };
  built.adsInit = &policy;
}

// Analytics senders, gameplay listeners, notifications and performance tuning over their
// desktop stand-ins: what they send lands in analytics.jsonl, what they schedule in
// notifications.json, both in the data folder.
void BuildAnalytics(Node& systems, const SceneServices& services, GameScene& built) {
  StandIns& standIns = services.standIns;
  Node& analytics = systems.AddChild("Analytics");
  built.analyticsSdkManager =
      &analytics.AddComponent<AnalyticsSdkManager>(standIns.analytics, standIns.crashReporting, *built.deviceInfo);
  built.attributionManager = &analytics.AddComponent<AttributionManager>(standIns.attribution);
  built.analyticsInit = &analytics.AddComponent<AnalyticsInit>(services.clock);
  built.notificationManager =
      &systems.AddChild("Notifications")
           .AddComponent<NotificationManager>(standIns.notifications, services.clock, services.preferences);
  built.notificationManager->GetNode()->AddComponent<DesktopNotificationsAppState>(standIns.notifications);
  systems.AddChild("PerformanceTuning").AddComponent<PerformanceTuningInit>(standIns.performanceTuner);
}

// Active and not faded out with its board or screen.
bool IsInSight(const Node& node) {
  if (!node.ActiveInHierarchy()) return false;
  for (const Node* at = &node; at; at = at->Parent()) {
    const auto* group = at->GetComponent<Engine::CanvasGroup>();
    if (group && group->alpha <= 0) return false;
  }
  return true;
}

// What a player taps on the game screen now: each flask of the board in play with the room its
// lift takes, and every control in sight with all it draws.
std::vector<Engine::Rect> PlayableAreas(const UIGameView& game, const std::vector<const Engine::Component*>& more,
                                        const Node* except) {
  std::vector<Engine::Rect> areas;
  if (const auto* board = game.CurrentGameTypeView()) {
    for (const UIFlask* view : board->FlaskViews()) {
      const Node* body = view->animTransform.Get();
      if (!body) continue;
      Engine::Rect rect = body->Rect().WorldRect();
      rect.height += view->selectAdditionPosY * view->GetNode()->Rect().LossyScale().y;
      areas.push_back(rect);
    }
  }
  std::vector<const Node*> controls;
  for (const Engine::Component* c : {static_cast<const Engine::Component*>(game.menuButton.Get()),
                                     static_cast<const Engine::Component*>(game.restartButton.Get()),
                                     static_cast<const Engine::Component*>(game.undoButton.Get()),
                                     static_cast<const Engine::Component*>(game.addFlaskButton.Get())})
    if (c) controls.push_back(c->GetNode());
  for (const Engine::Component* c : more)
    if (c) controls.push_back(c->GetNode());
  for (const Node* control : controls)
    if (control && control != except && IsInSight(*control)) areas.push_back(BoundsWithChildren(*control));
  return areas;
}

}  // namespace

GameScene BuildGameScene(Engine::Scene& scene, const SceneServices& services) {
  GameScene built;
  Node& canvas = scene.Root();

  // Non-visual components first, so that the screens can refer to them.
  Node& systems = canvas.AddChild("Game Systems");
  built.localizationManager =
      &systems.AddChild("Localization").AddComponent<LocalizationManager>(services.localization, services.culture);
  built.resources = &systems.AddChild("Resources").AddComponent<UIResources>();
  built.resources->LoadSpriteResources();
  built.soundController = &systems.AddChild("Sound").AddComponent<SoundController>(
      services.preferences, services.sounds.sounds, services.sounds.pourSounds);
  // The colour-blind aid's switch, read before any board draws.
  built.colorSymbols = &systems.AddChild("ColorSymbols").AddComponent<ColorSymbols>(services.preferences);
  built.gameController = &systems.AddChild("GameController").AddComponent<GameController>();
  built.uiController = &systems.AddChild("UIController").AddComponent<UIController>();
  Node& levels = systems.AddChild("Levels");
  built.standartLevelsController =
      &levels.AddComponent<StandartLevelsController>(services.preferences, services.content.tutorialLevels);
  built.kittyLevelsController = &levels.AddComponent<KittyLevelsController>(services.preferences);
  built.kittyQuestController =
      &systems.AddChild("KittyQuest").AddComponent<KittyQuestController>(services.preferences, services.clock);
  Node& achievements = systems.AddChild("Achievements");
  built.achievementManager = &achievements.AddComponent<AchievementManager>(services.preferences);
  built.achievementsInit = &achievements.AddComponent<AchievementsInit>();

  // Screens, bottom to top; the game screen stays under the others.
  Prefabs::GameScreen gameScreen = Prefabs::CreateGameScreen(canvas);
  built.gameView = gameScreen.view;
  built.standartGameTypeView = gameScreen.standartBoard;
  built.kittyQuestGameTypeView = gameScreen.kittyBoard;
  built.kittyQuestButton = gameScreen.kittyQuestButton;
  built.kittyQuestProgressBar = gameScreen.kittyQuestProgressBar;
  built.screens[UIViews::Game] = built.gameView;
  built.finishView = &Prefabs::CreateFinishView(canvas);
  built.screens[UIViews::Finish] = built.finishView;
  built.kittyQuestView = &Prefabs::CreateKittyQuestView(canvas);
  built.screens[UIViews::KittyQuest] = built.kittyQuestView;
  built.rateView = &Prefabs::CreateRateView(canvas);
  built.screens[UIViews::Rate] = built.rateView;
  built.achievementView = &Prefabs::CreateAchievementView(canvas);
  built.screens[UIViews::Achievement] = built.achievementView;
  built.profileView = &Prefabs::CreateProfileView(canvas);
  built.gameView->profileView = built.profileView;
  built.achievementPopUpView = &Prefabs::CreateAchievementPopUpView(canvas);
  built.hintsView = &Prefabs::CreateHintsView(canvas);
  built.popUpView = &Prefabs::CreatePopUpView(canvas);
  built.gdprView = &Prefabs::CreateGdprView(canvas);

  built.standIns = &services.standIns;
  built.rateView->SetReviewService(services.standIns.review);
  built.debugView = &Prefabs::CreateDebugPanel(canvas, services.preferences);
  BuildAds(scene, systems, services, built);
  built.kittyDebugView = &Prefabs::CreateKittyDebugView(canvas);
  auto& back = systems.AddChild("BackKey").AddComponent<BackKey>();
  back.uiController = built.uiController;
  back.debugView = built.debugView;
  back.rateView = built.rateView;
  back.achievementView = built.achievementView;
  back.kittyQuestView = built.kittyQuestView;
  back.review = &services.standIns.review;
  // The systems draw nothing; keep them last so they never cover a screen.
  systems.SetAsLastSibling();

  auto& setup = systems.AddChild("Setup").AddComponent<Setup>();
  built.setup = &setup;
  built.standartLevelsJson = services.content.standartLevels;
  built.kittyLevelsJson = services.content.kittyLevels;
  built.hintsInit = &systems.AddChild("HintsInit").AddComponent<HintsInit>(services.preferences);
  built.restartButtonTransform = built.gameView->restartButton->GetNode();
  built.deviceInfo = services.standIns.deviceInfo.get();
  built.urlOpener = services.standIns.urlOpener.get();
  built.configBinding = services.configBinding;
  built.reachability = services.reachability;
  built.gdprView->urlOpener = built.urlOpener;
  if (services.backend) {
    built.quorManager = &systems.AddChild("QuorManager").AddComponent<QuorManager>(*services.backend);
    built.configBinding = built.quorManager;
  }
  BuildAnalytics(systems, services, built);
  built.kittyHintsInit = &systems.AddChild("KittyHintsInit").AddComponent<KittyHintsInit>();
  // The Kitty hints wait while a full-screen advertisement is on screen.
  built.kittyHintsInit->isAdsWillDisplayed = [] { return Ads::IsAdsWillDisplayed(); };
  built.kittyQuestButton->isAdsWillDisplayed = [] { return Ads::IsAdsWillDisplayed(); };
  // The hint bubble belongs to the game screen: it waits under the other screens, the pop-ups
  // and a full-screen advertisement. The Kitty hints point at the kitty button.
  built.hintsView->covers = {
      Engine::HandleOf<UIBase>(*built.finishView),  Engine::HandleOf<UIBase>(*built.kittyQuestView),
      Engine::HandleOf<UIBase>(*built.rateView),    Engine::HandleOf<UIBase>(*built.achievementView),
      Engine::HandleOf<UIBase>(*built.profileView), Engine::HandleOf<UIBase>(*built.achievementPopUpView),
      Engine::HandleOf<UIBase>(*built.popUpView),   Engine::HandleOf<UIBase>(*built.gdprView),
      Engine::HandleOf<UIBase>(*built.debugView),   Engine::HandleOf<UIBase>(*built.kittyDebugView)};
  built.hintsView->isCovered = [] { return Ads::IsAdsWillDisplayed(); };
  // A hint never covers what the player taps: the flasks of the board in play (raised as far as
  // a lift takes them) and the game screen's buttons.
  built.hintsView->keepClear = [game = built.gameView, kitty = built.kittyQuestButton,
                                bar = built.kittyQuestProgressBar](const Node& target) {
    return PlayableAreas(*game, {kitty, bar}, &target);
  };
  built.kittyHintsInit->kittyButtonTransform = built.kittyQuestButton->GetNode()->GetHandle();
  built.kittyQuestView->kittyButtonTransform = built.kittyQuestButton->GetNode()->GetHandle();
  if (services.savedProgressLost) {
    auto& notice = systems.AddChild("SavedProgressNotice").AddComponent<SavedProgressNotice>();
    notice.popUp = built.popUpView;
    notice.canShow = [&setup, gdpr = built.gdprView] { return setup.IsInitialized() && !gdpr->IsShown(); };
  }
  setup.refs = built;
  return built;
}

Common::Subscription ConnectInput(Engine::FrameLoop& loop, Engine::Scene& scene, const Engine::IPlatform& platform) {
  auto& input = scene.System<Engine::InputSystem>();
  return loop.OnPlatformEvent.Attach([&input, &platform](const Engine::PlatformEvent& event) {
    input.HandleEvent(event, platform.Width(), platform.Height());
  });
}

}  // namespace Lumivar
