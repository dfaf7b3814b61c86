// UIFlask: the view of one flask — a glass body holding a column of segment views — and the
// pour. The model has already moved the liquid when a pour starts; the view uses the
// difference between what it shows and what the model holds to time the animation: the
// giver flies over the receiver and tilts, a stream joins them while the giver's top segment
// shrinks and the receiver's grows, then the giver flies back and reports OnFlaskReturned.
//
// Contract:
// - Taps reach OnClicked through the tap area on the view's own node; they are ignored while
//   the view is pouring or flying back (IsLockedBySelf) and once it is completed.
// - The liquid column turns against the body's tilt (up to segmentRotateMaxAngle) so the
//   surface stays level, and stretches so it keeps its volume in the tilted glass; the mask
//   on the body clips it to the glass.
// - Several pours may run at once, also into one receiver: affectsCount counts them, only the
//   pour that ends last runs the solved check, and the receiver's ripple is extended.
// - A discarded view (the board rebuilt) stops at once: its animations are killed, nothing
//   of it reports back, and its body and stream leave the animation layer with it.
// - With the colour-blind aid on (ColorSymbols), each run carries its colour's symbol in the
//   middle of what shows of it, upright and level with the liquid however the glass turns; the
//   stream carries the poured run's symbol. The switch applies at once.
// - The four class events are shared by every flask view; listeners tell views apart.
#pragma once

#include <functional>
#include <vector>

#include "common/event.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/ui/pointer_handler.h"
#include "presentation/board/ui_flask_segment.h"
#include "presentation/board/ui_water.h"
#include "presentation/board/ui_water_line.h"
#include "presentation/flask_solved_anim.h"
#include "puzzle/flask.h"
#include "sound/sound_handler.h"

namespace Lumivar {

class UIFlask : public Engine::Component, public Engine::IPointerHandler {
 public:
  static constexpr float TOP_RIGHT_PIVOT_X = 0.87f;
  static constexpr float TOP_RIGHT_PIVOT_Y = 0;
  static constexpr float ROTATE_RIGHT_PIVOT_X = 0.8f;
  static constexpr float ROTATE_RIGHT_PIVOT_Y = 1;
  static constexpr float SEGMENTS_RIGHT_PIVOT_X = 1;
  static constexpr float SEGMENTS_RIGHT_PIVOT_Y = 0;

  // Tuning (the template may change them).
  float moveAnimTime = 0.33f;
  float moveBackAnimTime = 0.4f;
  float flaskRotateAnimTime = 0.4f;
  float scaleSegmentAnimTime = 0.4f;
  // Longest pouring tilt and transfer: a run of hundreds of units still pours in a moment.
  float maxPourAnimTime = 2.0f;
  float selectAnimTime = 0.125f;
  float selectAdditionPosY = 90;
  // A refused pour: the lifted flask shakes sideways as it sinks back.
  float shakeAnimTime = 0.32f;
  float shakeAmplitude = 16;
  std::vector<float> flaskFirstRotations{80, 70, 55, 35};
  std::vector<float> flaskSecondRotations{55, 70, 80, 95};
  float segmentRotateMaxAngle = 90;
  bool rotateRightOnly = false;
  Engine::Vec2 offsetMovePosition{0, 0};
  float topRightPivotX = TOP_RIGHT_PIVOT_X, topRightPivotY = TOP_RIGHT_PIVOT_Y;
  float rotateRightPivotX = ROTATE_RIGHT_PIVOT_X, rotateRightPivotY = ROTATE_RIGHT_PIVOT_Y;
  float segmentsRightPivotX = SEGMENTS_RIGHT_PIVOT_X, segmentsRightPivotY = SEGMENTS_RIGHT_PIVOT_Y;
  bool animateOnFlaskSloved = true;
  bool setInitialSegmentHeight = false;
  float segmentHeight = 0;
  // Keeps the liquid's volume in a tilted glass (off: the column only turns).
  bool keepLiquidVolume = true;
  // Radius of the glass's rounded end (column units; 0: a flat bottom). The lowest unit is drawn
  // taller by the room the rounding takes, so it holds as much colour as every other unit.
  float bottomRadius = 0;
  // Side of a run's colour symbol (the colour-blind aid) as a share of the unit's height or the
  // glass's width, whichever is less; a symbol squeezed below `symbolFadeFrom` of that fades out.
  float symbolSize = 0.75f;
  float symbolFadeFrom = 0.6f;

  // Parts.
  Engine::Handle<Engine::Node> animTransform;
  Engine::Handle<Engine::Node> topPositionTransform;
  Engine::Handle<Engine::Node> segmentsContent;
  Engine::Handle<UIWater> water;
  // Templates: each builds its object under the given parent.
  std::function<UIFlaskSegment&(Engine::Node&)> segmentTemplate;
  std::function<UIWaterLine&(Engine::Node&)> waterLineTemplate;
  std::function<FlaskSolvedAnim&(Engine::Node&)> solvedAnimTemplate;

  static inline Common::Event<UIFlask&> OnClick;
  static inline Common::Event<UIFlask&> OnFlaskReturned;
  static inline Common::Event<UIFlask&> OnTransferWaterEnded;
  static inline Common::Event<UIFlask&> OnFlaskCompleted;

  const FlaskPtr& Flask() const { return flask; }
  const std::vector<UIFlaskSegment*>& Segments() const { return segments; }
  // Views of runs poured out that are still shrinking away.
  const std::vector<UIFlaskSegment*>& LeavingSegments() const { return leaving; }
  int AffectsCount() const { return affectsCount; }
  bool IsLockedBySelf() const { return isLockedBySelf; }
  bool IsCompleted() const { return isCompleted; }
  float CurrentSelectionOffsetY() const { return currentSelectionOffsetY; }
  UIWaterLine* WaterLine() const { return waterLine.Get(); }
  Engine::Vec2 CalculatedOffsetMovePosition() const;
  int CurrentSegmentsSize() const;
  int SegmentSizeDelta() const;
  // Height of the liquid the column shows, in column units.
  float LiquidHeight() const;
  // What the rounded end takes from a full lowest unit, as column height.
  float BottomRoom() const;

  void Init(FlaskPtr flask, Engine::Node& animationViewParent);
  void OnClicked();
  void Select();
  void Delesect();
  // Sideways shake of the body around its resting x (a refused pour).
  void Shake();
  float CurrentShakeOffsetX() const { return currentShakeOffsetX; }
  // The pour into `dest`; the giver hangs clear of the flasks at `keepClearOf` (canvas
  // rectangles, at rest), raised above the receiver's mouth where it must be.
  void MoveWater(UIFlask& dest, std::vector<Engine::Rect> keepClearOf = {});
  bool CheckCompleted();
  void RemoveLastSegment();
  void LockByAffect() { ++affectsCount; }
  void UnlockByAffect();
  void LockBySelf() { isLockedBySelf = true; }
  void UnlockBySelf() { isLockedBySelf = false; }
  // Body tilt in degrees (counter-clockwise), the column turned against it.
  void SetTilt(float degrees);
  float Tilt() const;
  // The board drops this view: everything stops now, the nodes go at the end of the frame.
  void Discard();
  bool IsDiscarded() const { return discarded; }

  void OnPointerClick(const Engine::PointerEventData&) override { OnClicked(); }
  void OnCreated() override;
  void OnUpdate() override;
  void OnDestroyed() override;
  std::string TypeName() const override { return "UIFlask"; }

 protected:
  virtual UIFlaskSegment* CreateSegment(const FlaskSegment& segment, bool setSize);
  virtual UIColor GetColorById(int id) const;
  virtual void SetAnimParent();
  virtual void SetDefaultParent();
  virtual void PlayFlaskSolvedAnimation();

  Engine::Node* AnimationViewParent() const { return animationViewParent.Get(); }

 private:
  struct RestPlace {
    Engine::Node* parent = nullptr;
    std::size_t siblingIndex = 0;
    Engine::Vec2 anchoredPosition, bodyPivot, mouthPivot, columnPivot, columnPosition;
    bool recorded = false;
  };

  void RecordRestPlace();
  void LayoutSegments();
  void PlaceSymbols(float columnStretch);
  void KillAnimations();
  UIFlaskSegment* InsertSegmentOnTop(const FlaskSegment& segment);
  // The top segment view that is not on its way out.
  UIFlaskSegment* TopSegment() const;
  void AnimateWater(float animTime, float speed);
  void SetBodyOffsetY(float offset);
  Engine::TweenHandle TiltTo(float degrees, float duration);
  void MoveFlaskToTarget(UIFlask& dest, UIFlaskSegment* giverSegment, UIFlaskSegment* receiverSegment,
                         const std::vector<Engine::Rect>& keepClearOf);
  // The pour's offset from the receiver and the body's turning point, on either side.
  Engine::Vec2 PourOffset(bool mirrored) const;
  Engine::Vec2 PourPivot(bool mirrored) const;
  bool ChoosePourPlace(UIFlask& dest, bool mirrored, float firstTilt, float pourTilt,
                       const std::vector<Engine::Rect>& keepClearOf, Engine::Vec2& shift);
  void OnArrived(UIFlask& dest, UIFlaskSegment* giverSegment, UIFlaskSegment* receiverSegment, float streamDirection);
  void OnTransferEnded(Engine::Handle<UIFlask> dest, UIFlaskSegment* giverSegment, bool removeGiverSegment);
  void MoveToDefaultPosition();
  void DestroySegment(UIFlaskSegment* segment);
  Engine::Vec2 ScaleOnCanvas() const;
  // Width of the liquid column (the glass's inner wall).
  float SegmentsWidth() const;
  // Per-unit time of a pour of `units`, capped at maxPourAnimTime.
  float PourTime(float perUnit, int units) const;
  void RestoreColumn();
  float LowestExtra(const UIFlaskSegment& lowest) const;

  FlaskPtr flask;
  std::vector<UIFlaskSegment*> segments;
  std::vector<UIFlaskSegment*> leaving;
  int affectsCount = 0;
  bool isLockedBySelf = false;
  bool isCompleted = false;
  bool discarded = false;
  Engine::Handle<Engine::Node> animationViewParent;
  Engine::Handle<UIWaterLine> waterLine;
  SoundHandlerPtr pourSoundHandler;
  double startAnimationWaterTime = 0;
  float targetWaterSpeedAnim = 0;
  Engine::Vec2 restPosition;
  Engine::TweenHandle tiltAnimation;
  // Where the pouring body's turning point hangs at each tilt of the pour (pourTilts, pourLifts
  // above pourAnchor), followed while it tips from the first to the pouring tilt.
  Engine::Vec2 pourAnchor;
  std::vector<float> pourTilts, pourLifts;
  bool followPourLift = false;
  RestPlace rest;
  float currentSelectionOffsetY = 0;
  float currentShakeOffsetX = 0;
  Engine::TweenHandle shakeAnimation;
  Common::Subscription symbolsSwitched;
};

}  // namespace Lumivar
