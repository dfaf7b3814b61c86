#include "presentation/board/standart_tutorial.h"

#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "presentation/board/tutorial_pointer.h"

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

std::string StandartTutorial::VisibleText() const {
  if (!GetNode()->ActiveInHierarchy()) return {};
  const auto* text = GetNode()->GetComponentInChildren<Engine::Text>();
  return text ? text->text : std::string();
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

void StandartTutorialLevel1::Bind(const std::vector<UIFlask*>& views) {
  StandartTutorial::Enable(views);
  PointAt(finger1, 0);
  PointAt(finger2, 1);
  PointAt(text, 1);
}

void StandartTutorialLevel1::Enable(const std::vector<UIFlask*>& views) {
  ReleaseHold();
  Bind(views);
  Show(finger1);
  Hide(finger2);
  Hide(text);
  HoldSecondFlask();
}

void StandartTutorialLevel1::OnFlasksRebuilt(const std::vector<UIFlask*>& views) {
  const bool pending = holding;
  // The old second view went with the old board; its count goes with it.
  holding = false;
  heldFlask.Reset();
  Bind(views);
  if (pending) HoldSecondFlask();
}

void StandartTutorialLevel1::HoldSecondFlask() {
  UIFlask* second = flasks.size() > 1 ? flasks[1].Get() : nullptr;
  if (!second) return;
  second->LockByAffect();
  heldFlask = flasks[1];
  holding = true;
}

void StandartTutorialLevel1::OnFlaskClicked(UIFlask& /*flask*/) {
  Hide(finger1);
  Show(finger2);
  Show(text);
  ReleaseHold();
}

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
