// UIHintsView: the speech-bubble hint shared by the restart hint and the Kitty quest hints. It
// shows one translated text with its pointer at a chosen side, placed under (or over) a target,
// and hides itself after a given time.
//
// Contract:
// - The bubble's rest position is its anchored position before its first frame (or at the
//   first Show when that comes earlier).
// - Show(textKey, pointerPosition, displayTime, moveTo): sets the translated text; takes the
//   settings entry keyed pointerPosition and puts the pointer at its PointerPosition and the
//   bubble's pivot at its HintPivot, both at once; moves the bubble horizontally, at once, to
//   moveTo's x in the bubble's parent space, or back to the rest position without a target;
//   fades the view in; and replaces any pending automatic hide with one displayTime seconds
//   from now, so a second Show keeps the bubble up for the full time of the second call.
// - A target in the lower half of the bubble's parent gets the bubble standing over it: the
//   entry mirrored (pointer on the bottom edge, pointing down; pivot on the bottom edge) and
//   the bubble raised so the pointer's tip sits on the target's top edge. A target in the upper
//   half keeps the rest height, the bubble hanging under it.
// - A pointer placed below the bubble's centre points down; Left and Right lean it by
//   pointerTilt degrees towards their side.
// - The bubble belongs to the game screen: while anything covers it (a view of `covers` is
//   seen, even fading, or isCovered holds) it is not drawn and its display time stands still;
//   once uncovered it fades back in for the time it had left. A Show under a cover waits the
//   same way, so a hint never shows over another screen, a pop-up or an advertisement.
// - With maxMessageLines set, a text that would need more lines at its authored size is drawn
//   smaller, step by step down to minMessageFontSize, so long translations stay on the bubble.
// - A bubble that appears (was hidden) grows from popScale to full size about its pivot, so it
//   springs out of its pointer; one already up only changes.
// - Hide() fades out and drops a pending automatic hide.
// - A pointer position with no settings entry keeps the current layout (logged); a target that
//   is gone counts as none.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"
#include "flow/ui_base.h"
#include "presentation/hints/hint_display_settings.h"

namespace Lumivar {

class UIHintsView : public UIBase {
 public:
  static constexpr float DEFAULT_POINTER_TILT = 20;

  // Scene-set.
  Engine::Handle<Engine::Node> hintTransform;
  Engine::Handle<Engine::Text> messageText;
  Engine::Handle<Engine::Node> pointerImage;
  std::vector<HintDisplaySettings> settings{
      {HintPointerPosition::Left}, {HintPointerPosition::Center}, {HintPointerPosition::Right}};
  float pointerTilt = DEFAULT_POINTER_TILT;
  // 0: the text keeps its size whatever its length.
  int maxMessageLines = 0;
  float minMessageFontSize = 28;
  // 1: no growing in.
  float popScale = 1;
  // What covers the game screen when seen: the other screens and the pop-ups.
  std::vector<Engine::Handle<UIBase>> covers;
  // Covers that are no view of the scene (a full-screen advertisement); none: nothing else.
  std::function<bool()> isCovered;

  using UIBase::Show;
  void Show(std::string_view textKey, HintPointerPosition pointerPosition, float displayTime,
            const Engine::Node* moveTo = nullptr);
  void Hide() override;

  // The text on the bubble while the player can see it (shown or showing, uncovered), else empty;
  // a forced break is a new line.
  std::string ShownText() const;
  // Shown or showing, also while it waits under a cover.
  bool IsHintShown() const { return IsShown(); }
  bool IsHintVisible() const { return IsShown() && !IsCovered(); }
  // Whether anything covers the game screen now.
  bool IsCovered() const;
  bool IsAutoHidePending() const { return IsRoutineRunning(autoHide); }
  const HintDisplaySettings* SettingsOf(HintPointerPosition key) const;
  Engine::Vec2 RestPosition() const { return restPosition; }

  void OnStart() override;
  void OnUpdate() override;
  std::string TypeName() const override { return "UIHintsView"; }

 private:
  void RecordRestPosition();
  void ApplySettings(const HintDisplaySettings& entry);
  bool IsInLowerHalf(const Engine::Node& target) const;
  void Place(const Engine::Node* moveTo, bool above);
  void FitMessage(Engine::Text& text);
  void PopIn();
  // The bubble's own group: drawn or not under a cover, apart from the view's fade.
  Engine::CanvasGroup* BubbleGroup();
  void ApplyCover(bool covered);
  Engine::Routine HideAfter(float seconds);

  Engine::Vec2 restPosition{0, 0};
  bool isRestPositionRecorded = false;
  float messageFontSize = 0;  // the authored size, taken at the first Show
  Engine::RoutineHandle autoHide;
  bool isHiddenByCover = false;
  bool isPopPending = false;  // shown under a cover: it grows in once uncovered
  double coveredSeconds = 0;  // scaled time spent covered while shown, summed
  double lastUpdateTime = 0;
};

}  // namespace Lumivar
