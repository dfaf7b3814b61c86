/*
 * Places a speech bubble by a target, fades it in and takes it away after a time. Show sets text
 * and layout first, then position, and only then starts the fade, the cover state and the
 * HideAfter routine; OnUpdate follows the covers from there. Two opacities stay apart: the view's
 * group carries showing and hiding, the bubble's own group carries covering. OnUpdate sums covered
 * time in coveredSeconds, which HideAfter reads to extend its wait.
 */
#include "presentation/hints/ui_hints_view.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/text_layout.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "localization/localization_manager.h"

namespace Lumivar {

std::string ToString(HintPointerPosition position) {
  switch (position) {
    case HintPointerPosition::Left:
      return "Left";
    case HintPointerPosition::Center:
      return "Center";
    case HintPointerPosition::Right:
      return "Right";
  }
  return "HintPointerPosition(" + std::to_string(static_cast<int>(position)) + ")";
}

namespace {

// A view covers the game screen from its Show until its hide has faded out.
bool IsSeen(const UIBase& view) {
  const Engine::Node* node = view.GetNode();
  if (!node || !node->ActiveInHierarchy()) return false;
  // A shown view counts whatever its alpha, so one just starting to fade in already covers.
  if (view.IsShown()) return true;
  const Engine::CanvasGroup* group = view.canvasGroup.Get();
  if (!group) group = node->GetComponent<Engine::CanvasGroup>();
  return group && group->alpha > 0;
}

}  // namespace

void UIHintsView::OnStart() { RecordRestPosition(); }

bool UIHintsView::IsCovered() const {
  if (isCovered && isCovered()) return true;
  for (const auto& cover : covers) {
    // Skipping this view keeps the bubble from covering itself if it is listed among the covers.
    if (const UIBase* view = cover.Get(); view && view != this && IsSeen(*view)) return true;
  }
  return false;
}

void UIHintsView::OnUpdate() {
  const double now = GetScene().Time().time;
  // The time since the last update is charged to the cover state that held during it, so this
  // comes before ApplyCover changes that state. The last time is kept up even while hidden, so a
  // later cover is not charged for the idle stretch.
  if (isHiddenByCover) coveredSeconds += now - lastUpdateTime;
  lastUpdateTime = now;
  if (IsShown()) ApplyCover(IsCovered());
}

Engine::CanvasGroup* UIHintsView::BubbleGroup() {
  Engine::Node* hint = hintTransform.Get();
  if (!hint) return nullptr;
  auto* group = hint->GetComponent<Engine::CanvasGroup>();
  // Created on first use, so the result is null only when the bubble's node is gone.
  return group ? group : &hint->AddComponent<Engine::CanvasGroup>();
}

void UIHintsView::ApplyCover(bool covered) {
  // Called every frame while shown: without this check the fade back in would restart each time.
  if (covered == isHiddenByCover) return;
  isHiddenByCover = covered;
  Engine::CanvasGroup* group = BubbleGroup();
  if (!group) return;
  auto& tweens = Engine::TweenManager::Of(GetScene());
  // A fade back in that is still running would otherwise raise the alpha again under the cover.
  tweens.Kill(group);
  if (covered) {
    // At once: not one frame of the bubble over what covers it.
    group->alpha = 0;
    return;
  }
  if (isPopPending) {
    isPopPending = false;
    PopIn();
  }
  if (animationTime > 0 && IsActiveAndEnabled()) {
    Engine::Tweens::Fade(*group, 1, animationTime).SetEase(Engine::Ease::Linear);
  } else {
    group->alpha = 1;
  }
}

void UIHintsView::RecordRestPosition() {
  // Read only once, because Place moves the bubble and a later reading would take the moved
  // position for the rest one.
  if (isRestPositionRecorded) return;
  if (Engine::Node* hint = hintTransform.Get()) {
    restPosition = hint->Rect().anchoredPosition;
    isRestPositionRecorded = true;
  }
}

const HintDisplaySettings* UIHintsView::SettingsOf(HintPointerPosition key) const {
  for (const auto& entry : settings) {
    if (entry.Key == key) return &entry;
  }
  return nullptr;
}

void UIHintsView::Show(std::string_view textKey, HintPointerPosition pointerPosition, float displayTime,
                       const Engine::Node* moveTo) {
  RecordRestPosition();
  if (auto* text = messageText.Get()) {
    text->SetText(LocalizationManager::GetTranslate(textKey));
    FitMessage(*text);
  }
  const bool above = moveTo && IsInLowerHalf(*moveTo);
  if (const HintDisplaySettings* entry = SettingsOf(pointerPosition)) {
    // Mirrored on a copy, so the stored entry stays as authored. A pointer at y 76 goes to -76,
    // and a pivot at y 1 goes to 0.
    HintDisplaySettings layout = *entry;
    if (above) {
      layout.PointerPosition.y = -layout.PointerPosition.y;
      layout.HintPivot.y = 1 - layout.HintPivot.y;
    }
    ApplySettings(layout);
  } else {
    Engine::Log::Warning("UIHintsView: no settings for pointer {}; the bubble keeps its layout",
                         ToString(pointerPosition));
  }
  // Comes after ApplySettings, because it measures the bubble with its new pivot and pointer.
  Place(moveTo, above);
  // Asked before Show(), which makes IsShown true.
  if (!IsShown()) isPopPending = true;
  Show();
  // Under a cover the bubble waits unseen; it grows in when the player first sees it.
  const bool covered = IsCovered();
  // Set to the opposite on purpose, so ApplyCover gets past its no-change check and sets the
  // bubble's alpha for this Show.
  isHiddenByCover = !covered;
  ApplyCover(covered);
  // The routine of an earlier Show would otherwise hide this text too soon.
  StopRoutine(autoHide);
  autoHide = {};
  if (IsActiveAndEnabled()) autoHide = StartRoutine(HideAfter(displayTime));
}

void UIHintsView::Hide() {
  StopRoutine(autoHide);
  autoHide = {};
  UIBase::Hide();
}

std::string UIHintsView::ShownText() const {
  if (!IsHintVisible()) return {};
  const auto* text = messageText.Get();
  return text ? Engine::ReadableText(text->text) : std::string();
}

void UIHintsView::FitMessage(Engine::Text& text) {
  if (messageFontSize <= 0) messageFontSize = text.fontSize;
  // Each text starts again from the authored size, so a short one after a long one is not left
  // small.
  text.fontSize = messageFontSize;
  if (maxMessageLines <= 0) return;
  constexpr float STEP = 2;
  // Count the lines at each size tried, not at the size the box's own fitting would pick.
  const bool bestFit = text.bestFit;
  text.bestFit = false;
  // From 42 with a minimum of 28 the sizes tried are 42, 40 and so on to 28, where it stops even
  // if there are still too many lines.
  while (text.fontSize - STEP >= minMessageFontSize && static_cast<int>(text.LayoutLines().size()) > maxMessageLines) {
    text.fontSize -= STEP;
  }
  text.bestFit = bestFit;
}

void UIHintsView::ApplySettings(const HintDisplaySettings& entry) {
  if (Engine::Node* pointer = pointerImage.Get()) {
    auto& rect = pointer->Rect();
    rect.anchoredPosition = entry.PointerPosition;
    const bool pointsDown = entry.PointerPosition.y < 0;
    rect.localScale.y = pointsDown ? -1.0f : 1.0f;
    float lean = 0;
    if (entry.Key == HintPointerPosition::Left) lean = pointerTilt;
    if (entry.Key == HintPointerPosition::Right) lean = -pointerTilt;
    // Flipped, the same turn would swing the tip the other way.
    rect.rotation = pointsDown ? -lean : lean;
  }
  if (Engine::Node* hint = hintTransform.Get()) hint->Rect().pivot = entry.HintPivot;
}

bool UIHintsView::IsInLowerHalf(const Engine::Node& target) const {
  const Engine::Node* hint = hintTransform.Get();
  const Engine::Node* parent = hint ? hint->Parent() : nullptr;
  if (!parent) return false;
  return target.Rect().WorldRect().Center().y < parent->Rect().WorldRect().Center().y;
}

void UIHintsView::Place(const Engine::Node* moveTo, bool above) {
  Engine::Node* hint = hintTransform.Get();
  if (!hint) return;
  auto& rect = hint->Rect();
  // Starting from the rest height keeps the raise below from adding up over repeated Shows.
  rect.anchoredPosition.y = restPosition.y;
  if (!moveTo) {
    rect.anchoredPosition.x = restPosition.x;
    return;
  }
  const Engine::Node* parent = hint->Parent();
  auto toParent = [parent](Engine::Vec2 world) { return parent ? parent->Rect().WorldToLocal().Apply(world) : world; };
  Engine::Vec2 target = toParent(moveTo->Rect().Position());
  // Shifts by the difference, as the anchored position is counted from the anchors and not in
  // parent space: a target at 400 with the bubble at 100 adds 300.
  rect.anchoredPosition.x += target.x - rect.LocalPosition().x;
  if (!above) return;
  // The pointer's lowest point onto the target's top edge.
  const Engine::Node* pointer = pointerImage.Get();
  const Engine::Rect targetRect = moveTo->Rect().WorldRect();
  const float top = toParent({targetRect.Center().x, targetRect.Max().y}).y;
  const float base = pointer ? toParent(pointer->Rect().WorldRect().Min()).y : toParent(rect.WorldRect().Min()).y;
  // With the target's top at 250 and the pointer's lowest point at 100, the bubble rises by 150.
  rect.anchoredPosition.y += top - base;
}

void UIHintsView::PopIn() {
  Engine::Node* hint = hintTransform.Get();
  if (!hint || popScale == 1 || !IsActiveAndEnabled()) return;
  // Stops a growth still running, so two tweens do not drive the same scale.
  Engine::TweenManager::Of(GetScene()).Kill(hint);
  hint->Rect().localScale = {popScale, popScale};
  Engine::Tweens::Scale(*hint, 1.0f, animationTime * 1.6f).SetEase(Engine::Ease::OutBack);
}

// The display time runs only while the bubble is uncovered.
Engine::Routine UIHintsView::HideAfter(float seconds) {
  const std::function<bool()> covered = [this] { return IsCovered(); };
  double left = seconds;
  while (left > Engine::TIME_EPSILON) {
    co_await Engine::WaitWhile{covered};
    const double start = GetScene().Time().time;
    const double coveredBefore = coveredSeconds;
    co_await Engine::WaitSeconds{static_cast<float>(left)};
    // Only uncovered time is used up: of a 3 s wait with 1 s covered, 2 s count, and the loop
    // waits 1 s more.
    left -= (GetScene().Time().time - start) - (coveredSeconds - coveredBefore);
  }
  // Cleared first, so Hide does not stop the very routine that is calling it.
  autoHide = {};
  Hide();
}

}  // namespace Lumivar
