#include "presentation/board/standart_tutorial.h"

#include "engine/render/text_layout.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "presentation/board/tutorial_pointer.h"
#include "puzzle/shortest_win.h"

namespace Lumivar {

using Engine::Handle;
using Engine::Node;

namespace {

constexpr float APPEAR_TIME = 0.3f;
constexpr float APPEAR_FROM_SCALE = 0.85f;

// What pops in when an object shows: the object itself when it has a fixed size, else its
// fixed-size parts; parts a TutorialPointer places take their scale from the flask instead, and
// a stretched object growing about the board's centre would drift.
std::vector<Node*> PoppingParts(Node& object) {
  const auto fixed = [](const Node& n) {
    return n.Rect().anchorMin == n.Rect().anchorMax && !n.GetComponent<TutorialPointer>();
  };
  if (fixed(object)) return {&object};
  std::vector<Node*> parts;
  for (const auto& child : object.Children())
    if (fixed(*child)) parts.push_back(child.get());
  return parts;
}

}  // namespace

void StandartTutorial::Enable(const std::vector<UIFlask*>& views) {
  // Board order is what the steps rely on, so a missing view keeps its place.
  flasks.clear();
  for (UIFlask* view : views) flasks.push_back(view ? Engine::HandleOf(*view) : Handle<UIFlask>{});
}

void StandartTutorial::Disable() {}

void StandartTutorial::OnFlaskClicked(UIFlask& /*flask*/) {}

void StandartTutorial::OnFlasksRebuilt(const std::vector<UIFlask*>& views) { StandartTutorial::Enable(views); }

void StandartTutorial::OnBoardChanged(const UIFlask* /*selected*/) {}

std::optional<std::size_t> StandartTutorial::PointedFlask() const {
  for (const auto& hand : Hands()) {
    const Node* node = hand.Get();
    if (!node || !node->ActiveInHierarchy()) continue;
    for (const auto* pointer : node->GetComponentsInChildren<TutorialPointer>(true)) {
      for (std::size_t i = 0; i < flasks.size(); ++i) {
        if (const UIFlask* view = flasks[i].Get(); view && pointer->Target().Get() == view->GetNode()) return i;
      }
    }
  }
  return std::nullopt;
}

std::string StandartTutorial::VisibleText() const {
  if (!GetNode()->ActiveInHierarchy()) return {};
  const auto* text = GetNode()->GetComponentInChildren<Engine::Text>();
  return text ? Engine::ReadableText(text->text) : std::string();
}

void StandartTutorial::Show(const Handle<Node>& object) {
  Node* node = object.Get();
  if (!node || node->ActiveSelf()) return;
  node->SetActive(true);
  auto& tweens = Engine::TweenManager::Of(node->GetScene());
  if (auto* group = node->GetComponent<Engine::CanvasGroup>()) {
    tweens.Kill(group);
    group->alpha = 0;
    Engine::Tweens::Fade(*group, 1, APPEAR_TIME);
  }
  for (Node* part : PoppingParts(*node)) {
    tweens.Kill(part);
    part->Rect().localScale = {APPEAR_FROM_SCALE, APPEAR_FROM_SCALE};
    Engine::Tweens::Scale(*part, 1.0f, APPEAR_TIME).SetEase(Engine::Ease::OutBack);
  }
}

void StandartTutorial::Hide(const Handle<Node>& object) {
  Node* node = object.Get();
  if (!node) return;
  auto& tweens = Engine::TweenManager::Of(node->GetScene());
  if (auto* group = node->GetComponent<Engine::CanvasGroup>()) tweens.Kill(group);
  for (Node* part : PoppingParts(*node)) {
    tweens.Kill(part);
    part->Rect().localScale = {1, 1};
  }
  node->SetActive(false);
}

void StandartTutorial::PointAt(const Handle<Node>& object, std::size_t flaskIndex) const {
  Node* node = object.Get();
  UIFlask* view = flaskIndex < flasks.size() ? flasks[flaskIndex].Get() : nullptr;
  if (!node || !view) return;
  for (auto* pointer : node->GetComponentsInChildren<TutorialPointer>(true)) pointer->Follow(*view->GetNode());
}

void StandartTutorialLevel1::Enable(const std::vector<UIFlask*>& views) {
  ReleaseHold();
  StandartTutorial::Enable(views);
  ShowNextMove(nullptr);
  HoldSecondFlask();
}

void StandartTutorialLevel1::OnFlasksRebuilt(const std::vector<UIFlask*>& views) {
  const bool pending = holding;
  // The old second view went with the old board; its count goes with it.
  holding = false;
  heldFlask.Reset();
  StandartTutorial::Enable(views);
  // A rebuilt board has nothing lifted and nothing in flight.
  ShowNextMove(nullptr);
  if (pending) HoldSecondFlask();
}

void StandartTutorialLevel1::OnBoardChanged(const UIFlask* selected) { ShowNextMove(selected); }

void StandartTutorialLevel1::ShowNextMove(const UIFlask* selected) {
  std::vector<FlaskPtr> position;
  std::optional<int> lifted;
  for (std::size_t i = 0; i < flasks.size(); ++i) {
    const UIFlask* view = flasks[i].Get();
    if (!view || !view->Flask()) return;
    // The hands wait for the pour to land: they would point at a flask in the air.
    if (view->IsLockedBySelf()) {
      Hide(finger1);
      Hide(finger2);
      Hide(text);
      return;
    }
    if (view == selected) lifted = static_cast<int>(i);
    position.push_back(view->Flask());
  }
  const auto pour = ShortestWin::FirstPour(position, lifted);
  if (!selected || !lifted) {
    // The lesson's own move when the search has nothing to say.
    PointAt(finger1, pour ? static_cast<std::size_t>(pour->from) : 0);
    Hide(finger2);
    Hide(text);
    Show(finger1);
    return;
  }
  const auto to = static_cast<std::size_t>(pour ? pour->to : (*lifted == 1 ? 0 : 1));
  PointAt(finger2, to);
  PointAt(text, to);
  Hide(finger1);
  Show(finger2);
  Show(text);
}

void StandartTutorialLevel1::HoldSecondFlask() {
  UIFlask* second = flasks.size() > 1 ? flasks[1].Get() : nullptr;
  if (!second) return;
  second->LockByAffect();
  heldFlask = flasks[1];
  holding = true;
}

void StandartTutorialLevel1::OnFlaskClicked(UIFlask& /*flask*/) { ReleaseHold(); }

void StandartTutorialLevel1::Disable() {
  Hide(finger1);
  Hide(finger2);
  Hide(text);
  ReleaseHold();
}

void StandartTutorialLevel1::ReleaseHold() {
  if (!holding) return;
  holding = false;
  if (UIFlask* second = heldFlask.Get()) second->UnlockByAffect();
  heldFlask.Reset();
}

void StandartTutorialLevel2::Enable(const std::vector<UIFlask*>& views) {
  StandartTutorial::Enable(views);
  Show(text);
}

void StandartTutorialLevel2::Disable() { Hide(text); }

}  // namespace Lumivar
