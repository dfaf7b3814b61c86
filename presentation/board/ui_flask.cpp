#include "presentation/board/ui_flask.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "flow/devlog/dev_log.h"
#include "presentation/board/liquid_surface.h"
#include "presentation/board/pour_placement.h"
#include "presentation/color_symbols.h"
#include "presentation/ui_resources.h"
#include "sound/sound.h"
#include "sound/sound_controller.h"

namespace Lumivar {

using Engine::Handle;
using Engine::Node;
using Engine::Vec2;

namespace {

// Share of the glass's inner height liquid may fill; the rest stays clear under the rim.
constexpr float LIQUID_ROOM = 0.92f;
// Air between a pouring flask and the mouths of the flasks it hangs over (body units).
constexpr float POUR_CLEARANCE = 12;
// How far the pour point may move from the middle of the receiver's mouth, as a share of the
// receiver's width: the stream still falls into it.
constexpr float POUR_SHIFT = 0.2f;

// Destroys a node that is not already going with a dying subtree (hooks run while one is).
void DestroyUnlessDying(Node* node) {
  for (Node* n = node; n; n = n->Parent())
    if (n->IsDestroying()) return;
  if (node) node->Destroy();
}

template <class T>
const T& ByIndex(const std::vector<T>& list, int index) {
  return list[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))];
}

}  // namespace

Vec2 UIFlask::CalculatedOffsetMovePosition() const {
  const Node* body = animTransform.Get();
  if (!body) return offsetMovePosition;
  const Vec2 size = body->Rect().Size();
  return {offsetMovePosition.x, offsetMovePosition.y + size.y / 2 - size.x};
}

int UIFlask::CurrentSegmentsSize() const {
  int total = 0;
  for (const auto* segment : segments) total += segment->size;
  // A view still emptying counts until it is gone: it is what the player sees.
  for (const auto* segment : leaving) total += segment->size;
  return total;
}

int UIFlask::SegmentSizeDelta() const {
  const int delta = CurrentSegmentsSize() - (flask ? flask->CurrentSegmentsCount() : 0);
  return delta < 2 ? 1 : delta;
}

float UIFlask::LiquidHeight() const {
  float height = 0;
  for (const auto* segment : segments) height += segment->Height();
  for (const auto* segment : leaving) height += segment->Height();
  const UIFlaskSegment* lowest = !segments.empty() ? segments.back() : (!leaving.empty() ? leaving.front() : nullptr);
  return height + (lowest ? LowestExtra(*lowest) : 0);
}

float UIFlask::BottomRoom() const {
  const Node* column = segmentsContent.Get();
  if (!column || bottomRadius <= 0) return 0;
  const float width = column->Rect().Size().x;
  if (width <= 0) return 0;
  // The corners the rounding cuts off a band of the rounded end's height.
  const float r = std::min(bottomRadius, width / 2);
  constexpr float PI = 3.14159265358979f;
  return (2 * r * r - PI * r * r / 2) / width;
}

float UIFlask::LowestExtra(const UIFlaskSegment& lowest) const {
  if (lowest.unitHeight <= 0) return 0;
  // Grows with the unit, so liquid pouring into an empty flask rises smoothly.
  return BottomRoom() * std::clamp(lowest.Height() / lowest.unitHeight, 0.0f, 1.0f);
}

float UIFlask::PourTime(float perUnit, int units) const {
  return std::min(perUnit * static_cast<float>(units), std::max(perUnit, maxPourAnimTime));
}

// Back to the resting pivot and place, exactly: only once the column stands upright, since a
// pivot moved while it is turned would make the untilt turn it about the wrong point.
void UIFlask::RestoreColumn() {
  Node* column = segmentsContent.Get();
  if (!column || !rest.recorded) return;
  column->Rect().pivot = rest.columnPivot;
  column->Rect().anchoredPosition = rest.columnPosition;
  LayoutSegments();
}

float UIFlask::SegmentsWidth() const {
  const Node* column = segmentsContent.Get();
  return column ? column->Rect().Size().x : 0;
}

Vec2 UIFlask::ScaleOnCanvas() const {
  const Node* body = animTransform.Get();
  return body ? body->Rect().LossyScale() : Vec2{1, 1};
}

void UIFlask::RecordRestPlace() {
  if (rest.recorded) return;
  Node* body = animTransform.Get();
  if (!body) return;
  rest.parent = body->Parent();
  rest.siblingIndex = body->SiblingIndex();
  rest.anchoredPosition = body->Rect().anchoredPosition;
  rest.bodyPivot = body->Rect().pivot;
  if (Node* mouth = topPositionTransform.Get()) rest.mouthPivot = mouth->Rect().pivot;
  if (Node* column = segmentsContent.Get()) {
    rest.columnPivot = column->Rect().pivot;
    rest.columnPosition = column->Rect().anchoredPosition;
  }
  rest.recorded = true;
}

void UIFlask::Init(FlaskPtr model, Node& layer) {
  RecordRestPlace();
  flask = std::move(model);
  animationViewParent = layer.GetHandle();
  while (!segments.empty()) DestroySegment(segments.front());
  while (!leaving.empty()) DestroySegment(leaving.front());
  if (flask)
    for (const auto& segment : flask->Segments())
      if (auto* view = CreateSegment(*segment, true)) segments.push_back(view);
  if (!waterLine && waterLineTemplate) waterLine = Engine::HandleOf(waterLineTemplate(layer));
  isCompleted = false;
  LayoutSegments();
}

UIFlaskSegment* UIFlask::CreateSegment(const FlaskSegment& segment, bool setSize) {
  Node* column = segmentsContent.Get();
  if (!column || !segmentTemplate || !flask) return nullptr;
  if (static_cast<int>(segments.size()) >= flask->MaxSegmentsCount()) {
    DevLog::LogError("Error CurrentSegmentsCount can't be greater then MaxSegmentsCount");
    return nullptr;
  }
  UIFlaskSegment& view = segmentTemplate(*column);
  const Node* body = animTransform.Get();
  const Vec2 bodySize = body ? body->Rect().Size() : Vec2{100, 100};
  view.GetNode()->Rect().sizeDelta.x = bodySize.y * 2 + bodySize.x;
  if (setInitialSegmentHeight) {
    view.unitHeight = segmentHeight;
  } else if (const int capacity = flask->MaxSegmentsCount(); capacity > 0) {
    // A flask of more units than the template was drawn for keeps its liquid inside the glass.
    view.unitHeight = std::min(view.unitHeight,
                               (column->Rect().Size().y * LIQUID_ROOM - BottomRoom()) / static_cast<float>(capacity));
  }
  view.onHeightChanged = [this] { LayoutSegments(); };
  view.Init(segment, GetColorById(segment.colorId), setSize);
  return &view;
}

UIColor UIFlask::GetColorById(int id) const { return UIResources::DisplayColorById(GameType::Standart, id); }

UIFlaskSegment* UIFlask::TopSegment() const { return segments.empty() ? nullptr : segments.front(); }

UIFlaskSegment* UIFlask::InsertSegmentOnTop(const FlaskSegment& segment) {
  UIFlaskSegment* view = CreateSegment(segment, false);
  if (view) segments.insert(segments.begin(), view);
  return view;
}

void UIFlask::LayoutSegments() {
  Node* column = segmentsContent.Get();
  if (!column) return;
  // Bottom up: the list is top first, and a leaving segment sits above the ones that stay.
  float y = 0;
  bool lowest = true;
  auto place = [&](UIFlaskSegment& segment) {
    const float extra = lowest ? LowestExtra(segment) : 0;
    lowest = false;
    segment.GetNode()->Rect().anchoredPosition.y = y;
    segment.SetDrawnExtra(extra);
    y += segment.Height() + extra;
  };
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) place(**it);
  for (auto* segment : leaving) place(*segment);
  if (auto* w = water.Get()) w->GetNode()->Rect().anchoredPosition.y = y - w->tuck;
  const float tilt = Tilt();
  float scale = 1;
  if (keepLiquidVolume && std::fabs(tilt) > 0.01f)
    scale = LiquidColumnScale(column->Rect().Size(), tilt, y, column->Rect().pivot);
  column->Rect().localScale = {1, scale};
  PlaceSymbols(scale);
}

void UIFlask::PlaceSymbols(float columnStretch) {
  const Node* column = segmentsContent.Get();
  if (!column) return;
  const bool on = ColorSymbols::IsOn();
  const Vec2 size = column->Rect().Size();
  const float tilt = Tilt();
  auto place = [&](UIFlaskSegment& segment) {
    UIFlaskSegment::SymbolPlace where;
    UIFlaskSegment::SymbolInputs inputs;
    if (on && segment.DrawnHeight() > 0) {
      const float from = segment.GetNode()->Rect().anchoredPosition.y;
      inputs = {segment.colorId, from, segment.DrawnHeight(), tilt, columnStretch, size, column->Rect().pivot};
      if (inputs == segment.symbolPlacedFor && segment.SymbolShown()) return;
      const LiquidBandView band =
          LiquidBand(size, tilt, inputs.pivot, columnStretch, from, from + inputs.height, bottomRadius);
      // One size for every run of the flask, so a symbol reads as a mark and not as an amount.
      const float full = symbolSize * std::min(segment.unitHeight, SegmentsWidth());
      const float side = std::min({full, band.height * 0.85f, band.width * 0.85f});
      if (full > 0 && side > 0) {
        where.side = side;
        where.alpha = std::clamp((side / full - symbolFadeFrom / 2) / (symbolFadeFrom / 2), 0.0f, 1.0f);
        where.centre = {band.centre.x - size.x / 2, band.centre.y - from};
        where.columnStretch = columnStretch;
      }
    }
    segment.PlaceSymbol(where);
    segment.symbolPlacedFor = inputs;
  };
  for (auto* segment : segments) place(*segment);
  for (auto* segment : leaving) place(*segment);
}

float UIFlask::Tilt() const {
  const Node* body = animTransform.Get();
  return body ? body->Rect().rotation : 0;
}

void UIFlask::SetTilt(float degrees) {
  if (Node* body = animTransform.Get()) {
    body->Rect().rotation = degrees;
    // Tipping further, the glass reaches less far down: it sinks towards the receiver.
    if (followPourLift) body->Rect().SetPosition(pourAnchor + Vec2{0, LiftAt(pourTilts, pourLifts, degrees)});
  }
  if (Node* column = segmentsContent.Get())
    column->Rect().rotation = -std::clamp(degrees, -segmentRotateMaxAngle, segmentRotateMaxAngle);
  LayoutSegments();
}

void UIFlask::OnCreated() {
  symbolsSwitched = ColorSymbols::OnChanged.Attach([this](bool) {
    if (!discarded) LayoutSegments();
  });
}

void UIFlask::OnUpdate() {
  // The column follows the surface while the board or another flask moves things around.
  LayoutSegments();
}

void UIFlask::OnClicked() {
  if (isLockedBySelf || isCompleted || discarded) return;
  OnClick.Raise(*this);
}

void UIFlask::SetBodyOffsetY(float offset) {
  currentSelectionOffsetY = offset;
  if (Node* body = animTransform.Get()) body->Rect().anchoredPosition.y = rest.anchoredPosition.y + offset;
}

void UIFlask::Select() {
  Node* body = animTransform.Get();
  if (!body || discarded) return;
  RecordRestPlace();
  Engine::Tweens::To(
      GetScene(), [this] { return currentSelectionOffsetY; }, [this](float v) { SetBodyOffsetY(v); },
      selectAdditionPosY, selectAnimTime)
      .SetTarget(body)
      .SetLink(*body);
}

void UIFlask::Delesect() {
  Node* body = animTransform.Get();
  if (!body || discarded) return;
  Engine::Tweens::To(
      GetScene(), [this] { return currentSelectionOffsetY; }, [this](float v) { SetBodyOffsetY(v); }, 0, selectAnimTime)
      .SetTarget(body)
      .SetLink(*body);
}

void UIFlask::Shake() {
  Node* body = animTransform.Get();
  if (!body || discarded) return;
  RecordRestPlace();
  shakeAnimation.Kill();
  // Three swings that die away, ending exactly at rest.
  shakeAnimation = Engine::Tweens::To(
                       GetScene(), [] { return 0.0f; },
                       [this](float u) {
                         constexpr float SWINGS = 3, TWO_PI = 6.2831853f;
                         currentShakeOffsetX = shakeAmplitude * (1 - u) * std::sin(u * SWINGS * TWO_PI);
                         if (Node* shaken = animTransform.Get()) {
                           shaken->Rect().anchoredPosition.x = rest.anchoredPosition.x + currentShakeOffsetX;
                         }
                       },
                       1.0f, shakeAnimTime)
                       .SetEase(Engine::Ease::Linear)
                       .SetTarget(body)
                       .SetLink(*body);
}

void UIFlask::UnlockByAffect() { affectsCount = std::max(0, affectsCount - 1); }

Engine::TweenHandle UIFlask::TiltTo(float degrees, float duration) {
  Node& body = *animTransform.Get();
  tiltAnimation.Kill();
  return tiltAnimation = Engine::Tweens::To(
                             GetScene(), [this] { return Tilt(); }, [this](float v) { SetTilt(v); }, degrees, duration)
                             .SetTarget(&body)
                             .SetLink(body);
}

void UIFlask::SetAnimParent() {
  Node* body = animTransform.Get();
  Node* layer = animationViewParent.Get();
  if (!body || !layer) return;
  body->SetParent(*layer, -1, true);
}

void UIFlask::SetDefaultParent() {
  Node* body = animTransform.Get();
  if (!body || !rest.parent) return;
  body->SetParent(*rest.parent, static_cast<std::ptrdiff_t>(rest.siblingIndex), false);
  Engine::RectTransform& rect = body->Rect();
  rect.localScale = {1, 1};
  rect.pivot = rest.bodyPivot;
  rect.anchoredPosition = {rest.anchoredPosition.x, rest.anchoredPosition.y + currentSelectionOffsetY};
}

void UIFlask::MoveWater(UIFlask& dest, std::vector<Engine::Rect> keepClearOf) {
  if (discarded || dest.discarded || !animTransform || !dest.animTransform) {
    OnFlaskReturned.Raise(*this);
    return;
  }
  if (affectsCount > 0) {
    // Liquid is still arriving here, so the view cannot fly; show the model as it now is and
    // report back at once so the board's count of pours in flight stays true.
    Init(flask, *animationViewParent.Get());
    dest.Init(dest.flask, *dest.animationViewParent.Get());
    OnFlaskReturned.Raise(*this);
    return;
  }
  RecordRestPlace();
  dest.RecordRestPlace();
  dest.LockByAffect();
  LockBySelf();
  UIFlaskSegment* giverSegment = TopSegment();
  UIFlaskSegment* receiverSegment = dest.TopSegment();
  if (!receiverSegment && dest.flask && dest.flask->Last())
    receiverSegment = dest.InsertSegmentOnTop(*dest.flask->Last());
  dest.SetAnimParent();
  SetAnimParent();
  MoveFlaskToTarget(dest, giverSegment, receiverSegment, keepClearOf);
}

Vec2 UIFlask::PourOffset(bool mirrored) const {
  const Vec2 offset = CalculatedOffsetMovePosition();
  const Vec2 scale = ScaleOnCanvas();
  return {(mirrored ? -offset.x : offset.x) * scale.x, offset.y * scale.y};
}

Vec2 UIFlask::PourPivot(bool mirrored) const {
  return mirrored ? Vec2{rotateRightPivotX, rotateRightPivotY} : Vec2{1 - rotateRightPivotX, rotateRightPivotY};
}

// Hung where the flasks around leave room for the tilted glass: raised above the receiver's
// mouth, and on the other side when only that one has room. Returns the side.
bool UIFlask::ChoosePourPlace(UIFlask& dest, bool mirrored, float firstTilt, float pourTilt,
                              const std::vector<Engine::Rect>& keepClearOf, Vec2& shift) {
  pourTilts.clear();
  pourLifts.clear();
  Node* layer = animationViewParent.Get();
  const Node& body = *animTransform.Get();
  const Node& destBody = *dest.animTransform.Get();
  if (keepClearOf.empty()) return mirrored;
  const Vec2 scale = ScaleOnCanvas();
  PourRoom room;
  room.bodySize = {body.Rect().Size().x * scale.x, body.Rect().Size().y * scale.y};
  room.flasks = keepClearOf;
  room.receiverTop = destBody.Rect().WorldRect().Max().y;
  room.screen = layer ? layer->Rect().WorldRect() : Engine::Rect{};
  room.clearance = POUR_CLEARANCE * scale.y;
  const float maxShift = POUR_SHIFT * destBody.Rect().Size().x * dest.ScaleOnCanvas().x;
  auto tiltsOn = [&](bool mirror) {
    const float sign = mirror ? -1.0f : 1.0f;
    return PourTilts(sign * firstTilt, sign * pourTilt);
  };
  auto placeOn = [&](bool mirror) {
    return PlacePour(room, PourPivot(mirror), destBody.Rect().Position() + PourOffset(mirror), tiltsOn(mirror),
                     maxShift);
  };
  PourPlace place = placeOn(mirrored);
  if (!rotateRightOnly) {
    const PourPlace other = placeOn(!mirrored);
    if (IsBetterPlace(other, place)) {
      mirrored = !mirrored;
      place = other;
    }
  }
  shift = {place.shift, 0};
  pourTilts = tiltsOn(mirrored);
  pourLifts = place.lifts;
  return mirrored;
}

void UIFlask::MoveFlaskToTarget(UIFlask& dest, UIFlaskSegment* giverSegment, UIFlaskSegment* receiverSegment,
                                const std::vector<Engine::Rect>& keepClearOf) {
  Node& body = *animTransform.Get();
  Node& destBody = *dest.animTransform.Get();
  Node* layer = animationViewParent.Get();
  const Vec2 scale = ScaleOnCanvas();

  // Where the body rests, measured with its resting pivot before the pour moves it.
  restPosition = body.Rect().Position() - Vec2{0, currentSelectionOffsetY * scale.y};

  const float destX = layer ? layer->Rect().WorldToLocal().Apply(destBody.Rect().Position()).x : 0;
  const float bodyHeight = body.Rect().Size().y * scale.y;
  bool mirrored = destX > 0 && destX <= bodyHeight && !rotateRightOnly;
  const int unitsLeft = flask ? flask->CurrentSegmentsCount() : 0;
  const int capacity = flask ? flask->MaxSegmentsCount() : 0;
  const float firstTiltAngle = ByIndex(flaskFirstRotations, CurrentSegmentsSize() - 1);
  const float pourTiltAngle = ByIndex(flaskSecondRotations, capacity - unitsLeft - 1);
  Vec2 shift{0, 0};
  mirrored = ChoosePourPlace(dest, mirrored, firstTiltAngle, pourTiltAngle, keepClearOf, shift);
  const Vec2 offset = PourOffset(mirrored);
  float direction = -1, sign = 1;
  const Vec2 bodyPivot = PourPivot(mirrored);
  Vec2 mouthPivot{1 - topRightPivotX, topRightPivotY};
  Vec2 columnPivot{1 - segmentsRightPivotX, segmentsRightPivotY};
  if (mirrored) {
    mouthPivot = {topRightPivotX, topRightPivotY};
    columnPivot = {segmentsRightPivotX, segmentsRightPivotY};
    direction = 1;
    sign = -1;
  }
  body.Rect().SetPivotKeepingPlace(bodyPivot);
  if (Node* mouth = topPositionTransform.Get()) mouth->Rect().SetPivotKeepingPlace(mouthPivot);
  if (Node* column = segmentsContent.Get()) column->Rect().SetPivotKeepingPlace(columnPivot);

  const float firstTilt = sign * firstTiltAngle;
  const float pourTilt = sign * pourTiltAngle;

  Engine::TweenManager::Of(GetScene()).Kill(&body);
  TiltTo(firstTilt, moveAnimTime);
  pourAnchor = destBody.Rect().Position() + offset + shift;
  const Vec2 target = pourAnchor + Vec2{0, LiftAt(pourTilts, pourLifts, firstTilt)};
  Handle<UIFlask> self = Engine::HandleOf(*this), other = Engine::HandleOf(dest);
  // Segment views may go while the flask flies (the receiver rebuilt), so they are held weakly.
  const Handle<UIFlaskSegment> giverPart = giverSegment ? Engine::HandleOf(*giverSegment) : Handle<UIFlaskSegment>{};
  const Handle<UIFlaskSegment> receiverPart =
      receiverSegment ? Engine::HandleOf(*receiverSegment) : Handle<UIFlaskSegment>{};
  Engine::Tweens::Move(body, target, moveAnimTime)
      .OnComplete([self, other, giverPart, receiverPart, pourTilt, direction] {
        UIFlask* giver = self.Get();
        UIFlask* receiver = other.Get();
        if (!giver || !receiver || giver->discarded || receiver->discarded) return;
        giver->followPourLift = true;
        giver->TiltTo(pourTilt, giver->PourTime(giver->flaskRotateAnimTime, giver->SegmentSizeDelta()));
        giver->OnArrived(*receiver, giverPart.Get(), receiverPart.Get(), direction);
      });
}

void UIFlask::OnArrived(UIFlask& dest, UIFlaskSegment* giverSegment, UIFlaskSegment* receiverSegment,
                        float streamDirection) {
  const int units = SegmentSizeDelta();
  const float duration = PourTime(scaleSegmentAnimTime, units);
  pourSoundHandler = SoundController::PlayPour(static_cast<float>(units), false);
  dest.SetAnimParent();

  Handle<UIFlask> self = Engine::HandleOf(*this), other = Engine::HandleOf(dest);
  const FlaskSegmentPtr receiverTop = dest.flask ? dest.flask->Last() : nullptr;
  if (receiverSegment && receiverTop) {
    SoundHandlerPtr sound = pourSoundHandler;
    receiverSegment->UpdateData(*receiverTop, dest.GetColorById(receiverTop->colorId), duration, true)
        .OnComplete([other, sound] {
          if (sound) sound->Stop();
          UIFlask* receiver = other.Get();
          if (receiver && !receiver->discarded) OnTransferWaterEnded.Raise(*receiver);
        });
  }

  // The giver's view keeps its top run only while part of that run stayed behind (it did not
  // fit). Telling by colour would keep a view when the model's next run is of the same colour
  // (two adjacent runs of one colour), and the view would then show more than the flask holds.
  bool removeGiverSegment = false;
  Engine::TweenHandle giverAnimation;
  const FlaskSegmentPtr giverTop = flask ? flask->Last() : nullptr;
  const int moved = CurrentSegmentsSize() - (flask ? flask->CurrentSegmentsCount() : 0);
  if (giverSegment) {
    if (giverTop && giverSegment->size > moved && giverTop->colorId == giverSegment->colorId) {
      giverAnimation = giverSegment->UpdateData(*giverTop, GetColorById(giverTop->colorId), duration, false);
    } else {
      giverAnimation = giverSegment->ScaleToZero(duration);
      removeGiverSegment = true;
      // The emptied view leaves the list now, so the next pour sees what the model holds.
      segments.erase(std::remove(segments.begin(), segments.end(), giverSegment), segments.end());
      leaving.push_back(giverSegment);
    }
  }

  const float waterTime = PourTime(scaleSegmentAnimTime, SegmentSizeDelta());
  const double now = GetScene().Time().time;
  const float stillRunning = static_cast<float>(std::max(0.0, dest.startAnimationWaterTime - now));
  AnimateWater(waterTime, streamDirection);
  dest.AnimateWater(waterTime + stillRunning, streamDirection);
  dest.startAnimationWaterTime = now + waterTime;
  targetWaterSpeedAnim = streamDirection;

  if (!giverAnimation.IsActive()) {
    // Nothing shown to pour (the view lagged behind the model): finish the pour at once.
    OnTransferEnded(other, nullptr, false);
    return;
  }
  giverAnimation
      .OnStart([self, other] {
        UIFlask* giver = self.Get();
        UIFlask* receiver = other.Get();
        if (!giver || !receiver || giver->discarded || receiver->discarded) return;
        UIWaterLine* line = giver->waterLine.Get();
        Node* target = receiver->water ? receiver->water->GetNode() : receiver->segmentsContent.Get();
        if (!line || !giver->topPositionTransform || !target) return;
        // Drawn just beneath the receiver: seen above its mouth, hidden by its liquid.
        Node* receiverBody = receiver->animTransform.Get();
        Node* lineNode = line->GetNode();
        if (receiverBody && receiverBody->Parent() == lineNode->Parent()) {
          const std::size_t index = receiverBody->SiblingIndex();
          lineNode->SetSiblingIndex(lineNode->SiblingIndex() < index ? index - 1 : index);
        }
        line->SetPoints({giver->topPositionTransform, target->GetHandle()});
        line->Enable();
      })
      .OnComplete([self, other, giverPart = Engine::HandleOf(*giverSegment), removeGiverSegment] {
        UIFlask* giver = self.Get();
        if (!giver || giver->discarded) return;
        giver->OnTransferEnded(other, giverPart.Get(), removeGiverSegment);
      });
}

void UIFlask::OnTransferEnded(Handle<UIFlask> other, UIFlaskSegment* giverSegment, bool removeGiverSegment) {
  if (auto* line = waterLine.Get()) line->Disable();
  UIFlask* dest = other.Get();
  if (dest && !dest->discarded && dest->affectsCount == 1) dest->CheckCompleted();
  if (removeGiverSegment && giverSegment) DestroySegment(giverSegment);
  if (dest && !dest->discarded) {
    // A receiver that is itself flying keeps its body where its own pour has it.
    if (!dest->isLockedBySelf) dest->SetDefaultParent();
    dest->UnlockByAffect();
  }
  MoveToDefaultPosition();
}

void UIFlask::DestroySegment(UIFlaskSegment* segment) {
  segments.erase(std::remove(segments.begin(), segments.end(), segment), segments.end());
  leaving.erase(std::remove(leaving.begin(), leaving.end(), segment), leaving.end());
  Engine::TweenManager::Of(GetScene()).Kill(segment);
  segment->onHeightChanged = nullptr;
  segment->GetNode()->SetActive(false);
  segment->GetNode()->Destroy();
  LayoutSegments();
}

void UIFlask::RemoveLastSegment() {
  if (UIFlaskSegment* top = TopSegment()) DestroySegment(top);
}

void UIFlask::AnimateWater(float animTime, float speed) {
  // The run being poured out is the one that leaves, when one does.
  const UIFlaskSegment* top = leaving.empty() ? TopSegment() : leaving.back();
  if (top) {
    const Engine::Color color = top->Color().color1;
    if (auto* line = waterLine.Get()) {
      line->SetColor(color);
      // The stream's symbol as large on screen as the run's in the glass.
      line->SetSymbol(top->colorId, symbolSize * std::min(top->unitHeight, SegmentsWidth()) * ScaleOnCanvas().x);
    }
    if (auto* w = water.Get()) w->SetColor(color);
  }
  if (auto* w = water.Get()) w->AnimateWater(animTime, speed);
}

void UIFlask::MoveToDefaultPosition() {
  followPourLift = false;
  Node* body = animTransform.Get();
  if (!body) return;
  body->Rect().SetPivotKeepingPlace(rest.bodyPivot);
  if (Node* mouth = topPositionTransform.Get(); mouth && !isCompleted)
    mouth->Rect().SetPivotKeepingPlace(rest.mouthPivot);
  // The column keeps its pouring pivot while it untilts and gets its own back upright.
  TiltTo(0, flaskRotateAnimTime);
  Handle<UIFlask> self = Engine::HandleOf(*this);
  Engine::Tweens::Move(*body, restPosition, moveBackAnimTime).OnComplete([self] {
    UIFlask* giver = self.Get();
    if (!giver || giver->discarded) return;
    giver->currentSelectionOffsetY = 0;
    giver->SetTilt(0);
    giver->RestoreColumn();
    giver->SetDefaultParent();
    giver->UnlockBySelf();
    OnFlaskReturned.Raise(*giver);
  });
}

bool UIFlask::CheckCompleted() {
  if (!flask || !flask->IsCompleted() || isCompleted) return false;
  DevLog::Log("Flask is completed");
  if (Node* mouth = topPositionTransform.Get()) mouth->Rect().SetPivotKeepingPlace({0.5f, 0});
  PlayFlaskSolvedAnimation();
  isCompleted = true;
  OnFlaskCompleted.Raise(*this);
  return true;
}

void UIFlask::PlayFlaskSolvedAnimation() {
  if (!animateOnFlaskSloved) return;
  SoundController::Play(Sound::BOTTLE_COMPLETE);
  Node* mouth = topPositionTransform.Get();
  if (!mouth || !solvedAnimTemplate) return;
  FlaskSolvedAnim& effect = solvedAnimTemplate(*mouth);
  if (const UIFlaskSegment* top = TopSegment()) effect.SetLightColor(top->Color().color1);
  effect.Play();
}

void UIFlask::KillAnimations() {
  auto& tweens = Engine::TweenManager::Of(GetScene());
  if (Node* body = animTransform.Get()) tweens.Kill(body);
  for (auto* segment : segments) tweens.Kill(segment);
  for (auto* segment : leaving) tweens.Kill(segment);
  if (auto* w = water.Get()) tweens.Kill(w);
}

void UIFlask::Discard() {
  if (discarded) return;
  discarded = true;
  followPourLift = false;
  KillAnimations();
  if (pourSoundHandler) pourSoundHandler->Stop();
  pourSoundHandler.reset();
  if (Node* body = animTransform.Get(); body && body->Parent() != GetNode()) {
    body->SetActive(false);
    body->Destroy();
  }
  if (auto* line = waterLine.Get()) {
    line->GetNode()->SetActive(false);
    line->GetNode()->Destroy();
  }
  GetNode()->Destroy();
}

void UIFlask::OnDestroyed() {
  discarded = true;
  symbolsSwitched.Reset();
  if (pourSoundHandler) pourSoundHandler->Stop();
  if (auto* line = waterLine.Get()) DestroyUnlessDying(line->GetNode());
  if (Node* body = animTransform.Get()) DestroyUnlessDying(body);
}

}  // namespace Lumivar
