#include "app/scene_outline.h"

#include <string>
#include <vector>

#include "achievements/achievement_manager.h"
#include "achievements/achievements_init.h"
#include "achievements/screens/achievement_screen_prefabs.h"
#include "achievements/screens/ui_achievement_pop_up_view.h"
#include "achievements/screens/ui_achievement_view.h"
#include "achievements/screens/ui_profile_view.h"
#include "app/back_key.h"
#include "app/stand_ins.h"
#include "backend/core/mono_utils.h"
#include "engine/input/input_system.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/config/constants.h"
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
#include "localization/text_keys.h"
#include "localization/translatable_text.h"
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
#include "presentation/finish_prefabs.h"
#include "presentation/hints/hints_init.h"
#include "presentation/hints/hints_prefabs.h"
#include "presentation/multi_image_button.h"
#include "presentation/prefab_kit.h"
#include "presentation/result_prefabs.h"
#include "presentation/ui_ad_button.h"
#include "presentation/ui_game_view.h"
#include "presentation/ui_resources.h"
#include "sound/sound_controller.h"

namespace Lumivar {
namespace {

using Engine::Color;
using Engine::Node;
using Engine::Vec2;

constexpr Color TEXT_LIGHT = Color::Rgba(0xFFFFFFFF);
constexpr Color TEXT_DARK = Color::Rgba(0x2B3467FF);
constexpr Color ICON_TINT = Color::Rgba(0x4B5BA8FF);
constexpr Color SHADE = Color::Rgba(0x0B1030B0);
constexpr float ROUND_BUTTON = 170;

Node& Stretched(Node& parent, const std::string& name) {
  Node& node = parent.AddChild(name);
  node.Rect().SetStretch();
  return node;
}

Engine::Image& Picture(Node& node, const char* sprite, Color color = Color::White()) {
  auto& image = node.AddComponent<Engine::Image>();
  if (sprite) image.SetSprite(sprite);
  image.color = color;
  return image;
}

Engine::Text& Label(Node& node, const std::string& text, float size, Color color, bool bold = true) {
  auto& label = node.AddComponent<Engine::Text>();
  label.SetText(text);
  label.fontSize = size;
  label.color = color;
  label.raycastTarget = false;
  if (bold) label.SetFont(Engine::Font::Default(true));
  Prefabs::FitToBox(label, true);
  return label;
}

// A round white button with a dark icon.
template <class ButtonType = Engine::Button>
ButtonType& RoundButton(Node& parent, const std::string& name, const char* icon, Vec2 anchor, Vec2 position,
                        float size = ROUND_BUTTON) {
  Node& node = parent.AddChild(name);
  node.Rect().SetFixed(anchor, {size, size}, position);
  Picture(node, "button_circle");
  auto& button = node.AddComponent<ButtonType>();
  Node& iconNode = node.AddChild("Icon");
  iconNode.Rect().SetFixed({0.5f, 0.5f}, {size * 0.56f, size * 0.56f});
  Picture(iconNode, icon, ICON_TINT).raycastTarget = false;
  return button;
}

// A small round badge at the top-right of a button.
Node& Badge(Node& button, const char* name, float size, Color color) {
  Node& badge = button.AddChild(name);
  badge.Rect().SetFixed({0.85f, 0.85f}, {size, size});
  Picture(badge, "button_circle", color).raycastTarget = false;
  return badge;
}

// The sky under the boards, drawn only while no board covers it (after a win, between game
// types): a second full-screen layer under an opaque one would cost a software frame a third.
class SkyBackdrop : public Engine::Component {
 public:
  Engine::Handle<Node> sky;
  std::vector<Engine::Handle<Engine::CanvasGroup>> boards;

  void OnUpdate() override {
    Node* node = sky.Get();
    if (!node) return;
    bool covered = false;
    for (const auto& board : boards) covered = covered || (board && board->alpha >= 1);
    if (node->ActiveSelf() == covered) node->SetActive(!covered);
  }
  std::string TypeName() const override { return "SkyBackdrop"; }
};

// The game screen: the two boards (each with its backdrop and title) under the in-level buttons.
UIGameView& BuildGameScreen(Node& canvas, GameScene& built) {
  Node& root = Stretched(canvas, "Game");
  root.AddComponent<Engine::CanvasGroup>();
  auto& screen = root.AddComponent<UIGameView>();
  // The sky stays while a board fades out after a win, so the screens above never sit on black.
  Node& sky = Stretched(root, "Backdrop");
  Picture(sky, "background", Color::Rgba(0xB8C0E8FF)).raycastTarget = false;
  auto& standartBoard = Prefabs::CreateStandartBoard(root);
  standartBoard.GetNode()->SetName("Standart Board");
  auto& kittyBoard = Prefabs::CreateKittyBoard(root);
  kittyBoard.GetNode()->SetName("Kitty Board");
  auto& backdrop = root.AddComponent<SkyBackdrop>();
  backdrop.sky = sky.GetHandle();
  for (auto* board :
       {static_cast<UIFlaskGameTypeViewBase*>(&standartBoard), static_cast<UIFlaskGameTypeViewBase*>(&kittyBoard)}) {
    backdrop.boards.push_back(Engine::HandleOf(*board->GetNode()->GetComponent<Engine::CanvasGroup>()));
  }
  screen.gameTypeViews = {&standartBoard, &kittyBoard};
  built.standartGameTypeView = &standartBoard;
  built.kittyQuestGameTypeView = &kittyBoard;

  Node& top = root.AddChild("TopBar");
  top.Rect().anchorMin = {0, 1};
  top.Rect().anchorMax = {1, 1};
  top.Rect().pivot = {0.5f, 1};
  top.Rect().sizeDelta = {0, 260};
  top.Rect().anchoredPosition = {0, -40};
  auto& menu = RoundButton<NotifyButton>(top, "Menu", "icon_menu", {0, 0.5f}, {130, 0}, 150);
  menu.targetImage = Engine::HandleOf(*menu.GetNode()->Find("Icon")->GetComponent<Engine::Image>());
  menu.notifySprite = Engine::SpriteLibrary::Shared().Get("icon_menu_notify");
  menu.SetIsOn(false);
  screen.menuButton = Engine::HandleOf(menu);
  screen.restartButton = Engine::HandleOf(RoundButton(top, "Restart", "icon_restart", {1, 0.5f}, {-130, 0}, 150));

  Node& bottom = root.AddChild("BottomBar");
  bottom.Rect().anchorMin = {0, 0};
  bottom.Rect().anchorMax = {1, 0};
  bottom.Rect().pivot = {0.5f, 0};
  bottom.Rect().sizeDelta = {0, 320};
  bottom.Rect().anchoredPosition = {0, 40};
  Engine::Button& undo = RoundButton(bottom, "Undo", "icon_undo", {0.5f, 0.5f}, {-150, 0});
  Node& count = Badge(*undo.GetNode(), "Count", 76, Color::Rgba(0xFF6B6BFF));
  auto& undoText = Label(Stretched(count, "Text"), "", 44, TEXT_LIGHT);
  Node& undoAd = Badge(*undo.GetNode(), "AdIcon", 76, Color::Rgba(0xFFC93CFF));
  Node& undoAdIcon = undoAd.AddChild("Icon");
  undoAdIcon.Rect().SetFixed({0.5f, 0.5f}, {46, 46});
  Picture(undoAdIcon, "icon_ad").raycastTarget = false;
  auto& undoButton = undo.GetNode()->AddComponent<UIAdTextButton>();
  undoButton.targetButton = Engine::HandleOf(undo);
  undoButton.targetText = Engine::HandleOf(undoText);
  undoButton.targetAdIcon = undoAd.GetHandle();
  screen.undoButton = Engine::HandleOf(undoButton);

  Engine::Button& extra = RoundButton(bottom, "ExtraFlask", "icon_extra_flask", {0.5f, 0.5f}, {150, 0});
  Node& ad = Badge(*extra.GetNode(), "AdIcon", 76, Color::Rgba(0xFFC93CFF));
  Node& adIcon = ad.AddChild("Icon");
  adIcon.Rect().SetFixed({0.5f, 0.5f}, {46, 46});
  Picture(adIcon, "icon_ad").raycastTarget = false;
  auto& extraButton = extra.GetNode()->AddComponent<UIAdButton>();
  extraButton.targetButton = Engine::HandleOf(extra);
  extraButton.targetAdIcon = ad.GetHandle();
  extraButton.isAdIconEnabled = true;
  screen.addFlaskButton = Engine::HandleOf(extraButton);

  // The Kitty quest on the game screen: the kitty button and the Kitty board's progress bar.
  built.kittyQuestButton = &Prefabs::CreateKittyQuestButton(root);
  built.kittyQuestProgressBar = &Prefabs::CreateKittyProgressBar(*kittyBoard.GetNode());
  kittyBoard.progressBar = built.kittyQuestProgressBar;
  return screen;
}

// A full screen that later fills with its own content: a shade over the game and a panel.
[[maybe_unused]] UIState& BuildTitledScreen(Node& canvas, UIViews key, const char* titleKey) {
  Node& root = Stretched(canvas, ToString(key));
  root.AddComponent<Engine::CanvasGroup>();
  auto& screen = root.AddComponent<UIState>(key);
  Picture(Stretched(root, "Shade"), nullptr, SHADE);
  Node& panel = root.AddChild("Panel");
  panel.Rect().SetFixed({0.5f, 0.5f}, {880, 1100});
  Picture(panel, "panel_rounded").type = Engine::Image::Type::Sliced;
  Node& heading = panel.AddChild("Title");
  heading.Rect().SetFixed({0.5f, 1}, {760, 140}, {0, -130});
  Prefabs::DisplayFace(Label(heading, "", 72, TEXT_DARK));
  heading.AddComponent<TranslatableText>(titleKey);
  screen.SetShownImmediately(false);
  return screen;
}

DebugView& BuildDebugPanel(Node& canvas, Engine::IPreferences& preferences) {
  // Three quick taps in the top-left corner open the panel (development builds).
  Node& area = canvas.AddChild("DebugTapArea");
  area.Rect().SetFixed({0, 1}, {140, 140}, {70, -70});
  Picture(area, nullptr, Color::Clear());
  auto& tapArea = area.AddComponent<Engine::Button>();
  tapArea.transition = Engine::Button::Transition::None;

  Node& root = Stretched(canvas, "Debug");
  root.AddComponent<Engine::CanvasGroup>();
  auto& view = root.AddComponent<DebugView>(preferences);
  view.hiddenTapArea = Engine::HandleOf(tapArea);
  Picture(Stretched(root, "Shade"), nullptr, SHADE);
  Node& panel = root.AddChild("Panel");
  panel.Rect().SetFixed({0.5f, 0.5f}, {860, 760});
  Picture(panel, "panel_rounded").type = Engine::Image::Type::Sliced;
  struct Line {
    const char* name;
    const char* text;
    float y, size;
  } lines[] = {{"Title", "Debug", -90, 64},
               {"ServerLabel", "Server (tap to change)", -220, 40},
               {"Server", "", -300, 56},
               {"State", "", -430, 40}};
  for (const Line& line : lines) {
    Node& node = panel.AddChild(line.name);
    node.Rect().SetFixed({0.5f, 1}, {760, 90}, {0, line.y});
    auto& text = Label(node, line.text, line.size, TEXT_DARK, line.size > 50);
    if (std::string(line.name) == "Server") {
      view.currentServerText = Engine::HandleOf(text);
      // The name itself is the button.
      text.raycastTarget = true;
      view.nextServerButton = Engine::HandleOf(node.AddComponent<Engine::Button>());
    }
    if (std::string(line.name) == "State") view.stateText = Engine::HandleOf(text);
  }
  Node& close = panel.AddChild("Close");
  close.Rect().SetFixed({0.5f, 0}, {420, 140}, {0, 110});
  Picture(close, "button_rounded").type = Engine::Image::Type::Sliced;
  view.closeButton = Engine::HandleOf(close.AddComponent<Engine::Button>());
  Label(Stretched(close, "Text"), "Close", 52, TEXT_DARK);
  // The panel has no opening button of its own in this layout.
  view.SetShownImmediately(false);
  return view;
}

// Ads and consent: the message pop-up and the consent screen over the screens, the ad SDK's
// overlay above everything, the policy among the systems. The banner's height stays free at the
// bottom of the game screen: the in-level buttons and the boards' flask areas move up.
void BuildAds(Engine::Scene& scene, Node& canvas, Node& systems, const SceneServices& services, GameScene& built) {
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
    Engine::Rect area = Prefabs::BOARD_SAFE_AREA;
    area.y += inset;
    area.height -= inset;
    for (auto* board : boards) board->SetSafeArea(area);
  };
  game->isAdsWillDisplayed = [] { return Ads::IsAdsWillDisplayed(); };
  built.adsInit = &policy;
}

// Analytics senders, gameplay listeners, notifications and performance tuning over their
// desktop stand-ins: what they send lands in analytics.jsonl, what they schedule in
// notifications.json, both in the data folder.
void BuildAnalytics(Node& systems, const SceneServices& services, GameScene& built, Setup& setup) {
  StandIns& standIns = services.standIns;
  Node& analytics = systems.AddChild("Analytics");
  setup.analyticsSdkManager =
      &analytics.AddComponent<AnalyticsSdkManager>(standIns.analytics, standIns.crashReporting, *setup.deviceInfo);
  setup.attributionManager = &analytics.AddComponent<AttributionManager>(standIns.attribution);
  built.analyticsInit = &analytics.AddComponent<AnalyticsInit>(services.clock);
  setup.analyticsInit = built.analyticsInit;
  built.notificationManager =
      &systems.AddChild("Notifications")
           .AddComponent<NotificationManager>(standIns.notifications, services.clock, services.preferences);
  setup.notificationManager = built.notificationManager;
  built.notificationManager->GetNode()->AddComponent<DesktopNotificationsAppState>(standIns.notifications);
  systems.AddChild("PerformanceTuning").AddComponent<PerformanceTuningInit>(standIns.performanceTuner);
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
  auto& achievementsInit = achievements.AddComponent<AchievementsInit>();

  // Screens, bottom to top; the game screen stays under the others.
  built.gameView = &BuildGameScreen(canvas, built);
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
  built.debugView = &BuildDebugPanel(canvas, services.preferences);
  BuildAds(scene, canvas, systems, services, built);
  built.kittyDebugView = &Prefabs::CreateKittyDebugView(canvas);
  auto& back = systems.AddChild("BackKey").AddComponent<BackKey>();
  back.uiController = built.uiController;
  back.debugView = built.debugView;
  back.rateView = built.rateView;
  back.achievementView = built.achievementView;
  // The systems draw nothing; keep them last so they never cover a screen.
  systems.SetAsLastSibling();

  auto& setup = systems.AddChild("Setup").AddComponent<Setup>();
  setup.standartLevelsJson = services.content.standartLevels;
  setup.kittyLevelsJson = services.content.kittyLevels;
  setup.localizationManager = built.localizationManager;
  setup.resources = built.resources;
  setup.soundController = built.soundController;
  setup.gameController = built.gameController;
  setup.achievementManager = built.achievementManager;
  setup.achievementsInit = &achievementsInit;
  setup.standartLevelsController = built.standartLevelsController;
  setup.kittyLevelsController = built.kittyLevelsController;
  setup.kittyQuestController = built.kittyQuestController;
  setup.uiController = built.uiController;
  setup.gameView = built.gameView;
  setup.standartGameTypeView = built.standartGameTypeView;
  setup.kittyQuestGameTypeView = built.kittyQuestGameTypeView;
  setup.debugView = built.debugView;
  setup.profileView = built.profileView;
  setup.finishView = built.finishView;
  setup.hintsView = built.hintsView;
  setup.hintsInit = &systems.AddChild("HintsInit").AddComponent<HintsInit>(services.preferences);
  setup.restartButtonTransform = built.gameView->restartButton->GetNode();
  setup.achievementView = built.achievementView;
  setup.achievementPopUpView = built.achievementPopUpView;
  setup.deviceInfo = services.standIns.deviceInfo.get();
  setup.urlOpener = services.standIns.urlOpener.get();
  setup.quorManager = services.configBinding;
  setup.adsInit = built.adsInit;
  setup.adMediationSdk = built.adMediationSdk;
  setup.reachability = services.reachability;
  setup.popUpView = built.popUpView;
  setup.gdprView = built.gdprView;
  built.gdprView->urlOpener = setup.urlOpener;
  if (services.backend) {
    built.quorManager = &systems.AddChild("QuorManager").AddComponent<QuorManager>(*services.backend);
    setup.quorManager = built.quorManager;
  }
  BuildAnalytics(systems, services, built, setup);
  setup.kittyDebugView = built.kittyDebugView;
  setup.kittyQuestView = built.kittyQuestView;
  setup.kittyQuestButton = built.kittyQuestButton;
  setup.kittyQuestProgressBar = built.kittyQuestProgressBar;
  setup.kittyBottleFillingPopUp = built.kittyQuestView->bottleFillingPopUp;
  setup.kittyProgressPopUp = built.kittyQuestView->progressPopUp;
  setup.kittyTodayCompletedPopUp = built.kittyQuestView->todayCompletedPopUp;
  setup.kittyHintsInit = &systems.AddChild("KittyHintsInit").AddComponent<KittyHintsInit>();
  // The Kitty hints wait while a full-screen advertisement is on screen.
  setup.kittyHintsInit->isAdsWillDisplayed = [] { return Ads::IsAdsWillDisplayed(); };
  built.kittyQuestButton->isAdsWillDisplayed = [] { return Ads::IsAdsWillDisplayed(); };
  built.setup = &setup;
  return built;
}

Common::Subscription ConnectInput(Engine::FrameLoop& loop, Engine::Scene& scene, const Engine::IPlatform& platform) {
  auto& input = scene.System<Engine::InputSystem>();
  return loop.OnPlatformEvent.Attach([&input, &platform](const Engine::PlatformEvent& event) {
    input.HandleEvent(event, platform.Width(), platform.Height());
  });
}

}  // namespace Lumivar
