// UIProfileView: the profile pop-up opened from the game screen's menu button. It lists every
// achievement with its progress (in progress first, most advanced first, then those not started,
// then the passed ones), holds the sound toggle, the feedback button (the support mail link in
// the device's mail program) and the version label.
//
// Contract:
// - The list is built on the first Show, one card per achievement in the manager's order, and
//   kept; later Shows refresh the cards and sort again. Sorting is stable. An achievement the
//   manager lists later (the Kitty streak joins after start-up) gets its card at the next Show.
// - After a migration the first Show scrolls to the last migrated achievement and sweeps its
//   flare; an achievement passed while the profile is alive is scrolled to at the next Show.
// - The sound toggle stores the new switch before the click sound, so turning sound off is
//   silent and turning it on is heard.
// - Beside it, the colour-symbols toggle (the colour-blind aid, ColorSymbols) stores its switch
//   and the board under the profile shows or drops the symbols at once.
// - OnShow / OnHide are raised by every Show / Hide.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "achievements/achievement_manager.h"
#include "achievements/screens/achievement_scroll_view.h"
#include "achievements/screens/ui_achievement_item.h"
#include "common/event.h"
#include "engine/device/device_info.h"
#include "engine/device/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "flow/ui_base.h"
#include "presentation/multi_image_button.h"

namespace Lumivar {

class UIProfileView : public UIBase {
 public:
  // Builds one card under the list content (the authored card template).
  using ItemTemplate = std::function<UIAchievementItem&(Engine::Node& content)>;

  Engine::Handle<ToggleIconSwapSpriteButton> soundButton;
  Engine::Handle<ToggleIconSwapSpriteButton> colorSymbolsButton;
  Engine::Handle<Engine::Button> closeButton;
  Engine::Handle<Engine::Button> feedbackButton;
  Engine::Handle<AchievementScrollView> achievementScrollRect;
  Engine::Handle<Engine::Node> achievementContent;
  ItemTemplate itemTemplate;
  Engine::Handle<Engine::Text> buildVersionLabel;
  // Gap between cards and the list's top and bottom margin.
  float itemSpacing = 24;
  float contentPadding = 24;

  static inline Common::Event<> OnShow;
  static inline Common::Event<> OnHide;

  // The device gives the version; the opener takes the feedback link. Both outlive the view.
  void Initialize(AchievementManager& manager, const Engine::IDeviceInfo& deviceInfo, Engine::IUrlOpener& urlOpener);
  void Show() override;
  void Hide() override;
  void SnapTo(UIAchievementItem& item);

  void OnCloseButtonClick();
  void OnSoundButtonClick();
  void OnColorSymbolsButtonClick();
  void OnFeedbackButtonClick();

  const std::vector<UIAchievementItem*>& Items() const { return items; }
  bool IsInitialized() const { return isInitialized; }

  void OnEnabled() override;
  void OnDisabled() override;
  void OnStart() override;
  std::string TypeName() const override { return "UIProfileView"; }

  // "Version: 1.4.2 (build: 57)" in the current language.
  static std::string VersionText(const std::string& version, const std::string& buildNumber);
  // The sort key: normalized progress, or −1 once passed for good.
  static float SortKey(const Achievement& achievement);

 private:
  void Subscribe();
  void Unsubscribe();
  void CreateList();
  void AddMissingItems();
  void Sort();
  UIAchievementItem* ItemOf(const AchievementPtr& achievement) const;
  void ShowVersion();

  AchievementManager* achievementManager = nullptr;
  Engine::IUrlOpener* urlOpener_ = nullptr;
  std::vector<UIAchievementItem*> items;
  UIAchievementItem* lastAchievement = nullptr;
  bool isInitialized = false;
  bool isSubscribed = false;
  Common::Subscription passed_;
  Common::Subscriptions buttons_;
  std::string version_, buildNumber_;
  Common::Subscription language_;  // the version label follows the language
};

}  // namespace Lumivar
