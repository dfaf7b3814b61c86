/*
 * Keeps one card per achievement, sorts the cards by progress, sizes the scroll content to fit
 * them and remembers at most one card to scroll to. Show drives this: it builds or refreshes the
 * list, sorts it, shows the view and then spends the remembered card. Passes reach the view
 * through a subscription that lives only while the view is enabled and initialized, so Initialize
 * and OnEnabled both try to make it, in whichever order they come.
 */
#include "achievements/screens/ui_profile_view.h"

#include <algorithm>

#include "backend/core/native_utilities.h"
#include "engine/core/log.h"
#include "engine/ui/layout_group.h"
#include "flow/config/config.h"
#include "localization/localization_manager.h"
#include "localization/text_keys.h"
#include "presentation/color_symbols.h"
#include "sound/sound.h"
#include "sound/sound_controller.h"

namespace Lumivar {

std::string UIProfileView::VersionText(const std::string& version, const std::string& buildNumber) {
  // Before the translations are read (and should a language lack the key) the label is English.
  if (LocalizationManager::IsInited()) {
    std::string text = LocalizationManager::GetTranslate(TextKeys::PROFILE_VERSION, {version, buildNumber});
    if (!text.empty()) return text;
  }
  return "Version: " + version + " (build: " + buildNumber + ")";
}

// Show sorts by this in descending order: an achievement at 0.4 comes before an unstarted one at
// 0, and one passed for good comes last at -1. A re-passable achievement keeps its progress as its
// key even after a pass.
float UIProfileView::SortKey(const Achievement& achievement) {
  if (achievement.IsRePassable() || !achievement.IsPassed()) return achievement.ProgressValueNormalized();
  return -1;
}

void UIProfileView::Initialize(AchievementManager& manager, const Engine::IDeviceInfo& deviceInfo,
                               Engine::IUrlOpener& urlOpener) {
  achievementManager = &manager;
  urlOpener_ = &urlOpener;
  isInitialized = true;
  // Both strings are kept so that a language change can rebuild the label without asking the
  // device again.
  version_ = deviceInfo.Version();
  buildNumber_ = Tavrin::Native::NativeUtilities::AppBuildNumber();
  ShowVersion();
  language_ = LocalizationManager::OnLanguageChanged.Attach([this](const std::string&) { ShowVersion(); });
  // Last, because Subscribe turns back until the manager and isInitialized are set.
  Subscribe();
}

void UIProfileView::ShowVersion() {
  if (auto* label = buildVersionLabel.Get()) label->SetText(VersionText(version_, buildNumber_));
}

void UIProfileView::OnStart() {
  // Handles that are not set are skipped, so a layout may leave out some of these buttons.
  if (auto* button = closeButton.Get()) buttons_ += button->onClick.Attach([this] { OnCloseButtonClick(); });
  if (auto* button = soundButton.Get()) buttons_ += button->onClick.Attach([this] { OnSoundButtonClick(); });
  if (auto* button = colorSymbolsButton.Get())
    buttons_ += button->onClick.Attach([this] { OnColorSymbolsButtonClick(); });
  if (auto* button = feedbackButton.Get()) buttons_ += button->onClick.Attach([this] { OnFeedbackButtonClick(); });
}

void UIProfileView::OnEnabled() { Subscribe(); }
void UIProfileView::OnDisabled() { Unsubscribe(); }

void UIProfileView::Subscribe() {
  if (!isInitialized || isSubscribed || !IsActiveAndEnabled() || !achievementManager) return;
  isSubscribed = true;
  passed_ = achievementManager->OnAchievementPassed.Attach([this](const AchievementPtr& achievement) {
    // With no card for the achievement, as before the first Show, the remembered card stays as it
    // was. Of several passes between two Shows, the latest with a card wins.
    if (auto* item = ItemOf(achievement)) lastAchievement = item;
  });
}

void UIProfileView::Unsubscribe() {
  passed_.Reset();
  isSubscribed = false;
}

// A linear search by AchievementPtr equality; AddMissingItems reads nullptr as "no card yet".
UIAchievementItem* UIProfileView::ItemOf(const AchievementPtr& achievement) const {
  for (auto* item : items)
    if (item && item->Achievement() == achievement) return item;
  return nullptr;
}

void UIProfileView::Show() {
  if (auto* toggle = soundButton.Get()) toggle->SetIsOn(SoundController::IsSoundOn());
  if (auto* toggle = colorSymbolsButton.Get()) toggle->SetIsOn(ColorSymbols::IsOn());
  if (!items.empty()) {
    // Missing cards join before the refresh, so the update and the sort below cover old and new
    // alike.
    AddMissingItems();
    for (auto* item : items) item->UpdateData();
    Sort();
  } else {
    CreateList();
  }
  UIBase::Show();
  if (lastAchievement) {
    SnapTo(*lastAchievement);
    lastAchievement->PlayLightFlareAnimation();
    // Cleared once used, so the next Show does not scroll again unless another pass has come in.
    lastAchievement = nullptr;
  }
  OnShow.Raise();
}

// Runs from Show while there are no cards, so a failed or empty build is tried again at the next
// Show.
void UIProfileView::CreateList() {
  auto* content = achievementContent.Get();
  if (!achievementManager || !content || !itemTemplate) {
    Engine::Log::Error("UIProfileView: the list cannot be built (no manager, content or card template)");
    return;
  }
  for (const AchievementPtr& achievement : achievementManager->AllAchievements()) {
    UIAchievementItem& item = itemTemplate(*content);
    item.SetData(achievement);
    items.push_back(&item);
  }
  Sort();
  const auto& migrated = achievementManager->MigratedAchievements();
  if (!migrated.empty()) lastAchievement = ItemOf(migrated.back());
}

void UIProfileView::AddMissingItems() {
  auto* content = achievementContent.Get();
  if (!achievementManager || !content || !itemTemplate) return;
  for (const AchievementPtr& achievement : achievementManager->AllAchievements()) {
    if (ItemOf(achievement)) continue;
    UIAchievementItem& item = itemTemplate(*content);
    item.SetData(achievement);
    items.push_back(&item);
  }
}

// Orders the vector first, then makes the node order follow it. The content height is two
// paddings, the card heights and a gap before each card but the first: three cards of 100 with the
// default 24s give 48 + 300 + 48 = 396.
void UIProfileView::Sort() {
  std::stable_sort(items.begin(), items.end(), [](const UIAchievementItem* a, const UIAchievementItem* b) {
    return SortKey(*a->Achievement()) > SortKey(*b->Achievement());
  });
  auto* content = achievementContent.Get();
  if (!content) return;
  float height = contentPadding * 2;
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i]->GetNode()->SetSiblingIndex(i);
    height += items[i]->RectTransform().Size().y + (i > 0 ? itemSpacing : 0);
  }
  content->Rect().sizeDelta.y = height;
  if (auto* layout = content->GetComponent<Engine::VerticalLayoutGroup>()) layout->SetLayoutNow();
}

// Lays the list out first so that the positions are current, then measures both in the scroll
// view's own space. With the content at y 500 and a 100-high card at y 200 the offset is 500 - 200
// - 50 = 250; for a card positioned by its centre, with y pointing up, that reaches its top edge.
void UIProfileView::SnapTo(UIAchievementItem& item) {
  auto* content = achievementContent.Get();
  auto* scroll = achievementScrollRect.Get();
  if (!content || !scroll) return;
  if (auto* layout = content->GetComponent<Engine::VerticalLayoutGroup>()) layout->SetLayoutNow();
  const Engine::Affine2 toScroll = scroll->GetNode()->Rect().WorldToLocal();
  const float contentY = toScroll.Apply(content->Rect().Position()).y;
  const float itemY = toScroll.Apply(item.RectTransform().Position()).y;
  scroll->SetOffset(contentY - itemY - item.RectTransform().Size().y / 2);
}

void UIProfileView::Hide() {
  UIBase::Hide();
  // The event is static, so its listeners hear any instance of this view and need no pointer to
  // one.
  OnHide.Raise();
}

void UIProfileView::OnCloseButtonClick() {
  Hide();
  SoundController::Play(Sound::SYSTEM_BUTTON);
}

void UIProfileView::OnSoundButtonClick() {
  if (auto* toggle = soundButton.Get()) SoundController::SetIsSoundOn(toggle->IsOn());
  SoundController::Play(Sound::SYSTEM_BUTTON);
}

void UIProfileView::OnColorSymbolsButtonClick() {
  // The switch is read from the toggle rather than inverted here, so the setting and the button
  // cannot drift apart.
  if (auto* toggle = colorSymbolsButton.Get()) ColorSymbols::SetIsOn(toggle->IsOn());
  SoundController::Play(Sound::SYSTEM_BUTTON);
}

void UIProfileView::OnFeedbackButtonClick() {
  // A missing opener and a refused link end in the same warning, and the click sound plays either
  // way.
  if (!urlOpener_ || !urlOpener_->Open(Config::FEEDBACK_URL))
    Engine::Log::Warning("UIProfileView: the feedback mail link could not be opened");
  SoundController::Play(Sound::SYSTEM_BUTTON);
}

}  // namespace Lumivar
