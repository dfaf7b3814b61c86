#include "presentation/board/ui_flask_game_type_view_base.h"

#include <algorithm>

#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "flow/dev_log.h"

namespace Lumivar {

using Engine::Node;

void UIFlaskGameTypeViewBase::Setup() {
  if (setUp) return;
  setUp = true;
  if (Node* content = flaskContent.Get()) initialFlaskContentPosition = content->Rect().Position();
  if (Node* title = textAnimationTransform.Get()) initialTextAnimationPosition = title->Rect().Position();
  HideAnimation(0);
}

std::tuple<Node*, Node*, Engine::CanvasGroup*> UIFlaskGameTypeViewBase::StopSwitchAnimations() {
  Setup();
  auto& tweens = Engine::TweenManager::Of(GetScene());
  Node* content = flaskContent.Get();
  Node* title = textAnimationTransform.Get();
  auto* titleGroup = textAnimationCanvasGroup.Get();
  if (content) tweens.Kill(content);
  if (title) tweens.Kill(title);
  if (titleGroup) tweens.Kill(titleGroup);
  return {content, title, titleGroup};
}

void UIFlaskGameTypeViewBase::HideAnimation(float time) {
  auto [content, title, titleGroup] = StopSwitchAnimations();
  const float middle = Engine::RectTransform::CANVAS_HEIGHT / 2;
  const float contentY = middle + FLASK_CONTENT_HIDE_MOVE_VALUE * WORLD_UNIT;
  const float titleY = middle + TEXT_ANIMATION_HIDE_MOVE_VALUE * WORLD_UNIT;
  if (time <= 0) {
    if (content) {
      content->Rect().localScale = {FLASK_CONTENT_HIDE_SCALE_VALUE, FLASK_CONTENT_HIDE_SCALE_VALUE};
      content->Rect().SetPosition({content->Rect().Position().x, contentY});
    }
    if (title) title->Rect().SetPosition({title->Rect().Position().x, titleY});
    if (titleGroup) titleGroup->alpha = 0;
    return;
  }
  if (content) {
    Engine::Tweens::Scale(*content, FLASK_CONTENT_HIDE_SCALE_VALUE, time).SetEase(Engine::Ease::InQuint);
    Engine::Tweens::MoveY(*content, contentY, time);
  }
  if (title) Engine::Tweens::MoveY(*title, titleY, time);
  if (titleGroup) Engine::Tweens::Fade(*titleGroup, 0, time * 0.25f);
}

void UIFlaskGameTypeViewBase::ShowAnimation(float time) {
  auto [content, title, titleGroup] = StopSwitchAnimations();
  if (time <= 0) {
    if (content) {
      content->Rect().localScale = {1, 1};
      content->Rect().SetPosition({content->Rect().Position().x, initialFlaskContentPosition.y});
    }
    if (title) title->Rect().SetPosition({title->Rect().Position().x, initialTextAnimationPosition.y});
    if (titleGroup) titleGroup->alpha = 1;
    return;
  }
  if (content) {
    Engine::Tweens::Scale(*content, 1.0f, time).SetEase(Engine::Ease::Linear);
    Engine::Tweens::MoveY(*content, initialFlaskContentPosition.y, time);
  }
  if (title) Engine::Tweens::MoveY(*title, initialTextAnimationPosition.y, time).SetDelay(time * 0.5f);
  if (titleGroup) Engine::Tweens::Fade(*titleGroup, 1, time);
}

void UIFlaskGameTypeViewBase::Show() {
  UIBase::Show();
  ShowAnimation(animateSwitchModes ? animationTime : 0);
  animateSwitchModes = false;
  if (auto* image = background.Get()) Engine::Tweens::Color(*image, backgroundColor, animationTime);
  for (auto* cloud : {cloudBackground1.Get(), cloudBackground2.Get()})
    if (cloud) Engine::Tweens::Color(*cloud, cloudColor, animationTime);
}

void UIFlaskGameTypeViewBase::Hide() {
  HideAnimation(animateSwitchModes ? animationTime : 0);
  animateSwitchModes = false;
  UIBase::Hide();
}

void UIFlaskGameTypeViewBase::Enter() {
  Show();
  if (!LevelsController) {
    DevLog::LogError("Flask board entered without a levels controller");
    return;
  }
  levelLoadedSubscription =
      LevelsController->OnLevelLoaded().Attach([this](int id, const LevelPtr& level) { OnLevelLoaded(id, level); });
  flaskSubscriptions += UIFlask::OnClick.Attach([this](UIFlask& flask) { OnFlaskClicked(flask); });
  flaskSubscriptions += UIFlask::OnFlaskReturned.Attach([this](UIFlask& flask) { OnFlaskReturned(flask); });
  LevelsController->LoadCurrentLevel();
}

void UIFlaskGameTypeViewBase::Exit() {
  Hide();
  levelSubscriptions.Clear();
  if (isLevelFinished)
    currentLevel.reset();
  else if (LevelsController)
    LevelsController->TrySaveLevelState();
  levelLoadedSubscription.Reset();
  flaskSubscriptions.Clear();
  ResetFlasks();
}

void UIFlaskGameTypeViewBase::AttachLevel(const LevelPtr& level) {
  levelSubscriptions += level->OnLoad.Attach([this](const std::vector<FlaskPtr>& data) { UpdateFlasks(data); });
  levelSubscriptions += level->OnUndoStep.Attach([this](const std::vector<FlaskPtr>& data) { UpdateFlasks(data); });
  levelSubscriptions += level->OnReload.Attach([this](const std::vector<FlaskPtr>& data) { OnLevelReloaded(data); });
  levelSubscriptions +=
      level->OnMoveWater.Attach([this](const FlaskPtr& from, const FlaskPtr& to) { OnMoveWater(from, to); });
  levelSubscriptions += level->OnExtraFlaskAdded.Attach([this](const FlaskPtr& flask) { OnExtraFlaskAdded(flask); });
}

void UIFlaskGameTypeViewBase::OnLevelLoaded(int id, const LevelPtr& level) {
  levelSubscriptions.Clear();
  currentLevel = level;
  currentLevelId = id;
  if (!level) {
    ResetFlasks();
    return;
  }
  UpdateFlasks(level->Flasks());
  AttachLevel(level);
  isLevelFinished = false;
}

void UIFlaskGameTypeViewBase::OnLevelReloaded(const std::vector<FlaskPtr>& data) { UpdateFlasks(data); }

void UIFlaskGameTypeViewBase::OnExtraFlaskAdded(const FlaskPtr& /*flask*/) {
  if (currentLevel) UpdateFlasks(currentLevel->Flasks());
}

UIFlask* UIFlaskGameTypeViewBase::ViewOf(const FlaskPtr& flask) const {
  for (const auto& [model, view] : flasks)
    if (model == flask) return view;
  return nullptr;
}

std::vector<UIFlask*> UIFlaskGameTypeViewBase::FlaskViews() const {
  std::vector<UIFlask*> views;
  for (const auto& entry : flasks) views.push_back(entry.second);
  return views;
}

void UIFlaskGameTypeViewBase::OnFlaskClicked(UIFlask& flask) {
  if (!currentLevel || !ViewOf(flask.Flask())) return;
  if (selectedFlask) {
    UIFlask* from = selectedFlask;
    selectedFlask = nullptr;
    from->Delesect();
    currentLevel->TryMoveWater(from->Flask(), flask.Flask());
    return;
  }
  if (flask.AffectsCount() == 0) {
    selectedFlask = &flask;
    flask.Select();
  }
}

void UIFlaskGameTypeViewBase::OnMoveWater(const FlaskPtr& from, const FlaskPtr& to) {
  UIFlask* giver = ViewOf(from);
  UIFlask* receiver = ViewOf(to);
  if (!giver || !receiver) {
    // A move this board shows no views for: nothing to animate, but the finish check must run.
    CheckLevelFinished();
    return;
  }
  // Counted before the pour starts: a pour that cannot animate reports back at once.
  ++animationFlasksCount;
  giver->MoveWater(*receiver);
}

void UIFlaskGameTypeViewBase::OnFlaskReturned(UIFlask& dest) {
  if (dest.IsDiscarded() || !ViewOf(dest.Flask()) || ViewOf(dest.Flask()) != &dest) return;
  animationFlasksCount = std::max(0, animationFlasksCount - 1);
  CheckLevelFinished();
}

void UIFlaskGameTypeViewBase::CheckLevelFinished() {
  if (animationFlasksCount > 0 || isLevelFinished || !currentLevel || !currentLevel->IsLevelFinished()) return;
  isLevelFinished = true;
  OnLevelFinished.Raise();
}

void UIFlaskGameTypeViewBase::UpdateFlasks(const std::vector<FlaskPtr>& data) {
  animationFlasksCount = 0;
  ResetFlasks();
  const auto count = static_cast<std::int32_t>(data.size());
  const FlaskAlignSettings* found = nullptr;
  for (const auto& entry : flaskDisplaySettings)
    if (entry.FlasksCount == count) {
      found = &entry;
      break;
    }
  if (!found)
    for (const auto& entry : flaskDisplaySettings)
      if (entry.FlasksCount + 1 == count) {
        found = &entry;
        break;
      }
  if (found)
    currentSettings = *found;
  else if (!currentSettings && !flaskDisplaySettings.empty())
    currentSettings = flaskDisplaySettings.back();
  if (!currentSettings) currentSettings = FlaskAlignSettings{count, {}, std::max(1, count), 0, 0, 1};
  if (auto* layout = flaskLayoutGroup.Get()) layout->padding = currentSettings->ContentPadding;
  for (const auto& flask : data) CreateFlaskInstance(flask);
  for (const auto& row : rows)
    if (auto* group = row ? row->GetComponent<Engine::HorizontalLayoutGroup>() : nullptr) group->SetLayoutNow();
  FitRows();
  if (auto* layout = flaskLayoutGroup.Get()) layout->SetLayoutNow();
  PlaceAnimationLayer();
}

void UIFlaskGameTypeViewBase::SetSafeAreaBottomInset(float inset) {
  Setup();
  const float delta = inset - safeAreaBottomInset;
  safeAreaBottomInset = inset;
  if (Node* content = flaskContent.Get(); content && delta != 0) {
    // The bottom edge moves up by delta, the top edge stays: the rest place moves half-way.
    const float shift = delta * (1 - content->Rect().pivot.y);
    content->Rect().sizeDelta.y -= delta;
    content->Rect().anchoredPosition.y += shift;
    initialFlaskContentPosition.y += shift;
  }
  FitRows();
  if (auto* layout = flaskLayoutGroup.Get()) layout->SetLayoutNow();
}

// Rows that do not fit the flask area (a raised flask included) move closer together.
void UIFlaskGameTypeViewBase::FitRows() {
  auto* layout = flaskLayoutGroup.Get();
  Node* content = flaskContent.Get();
  if (!layout || !content || !currentSettings) return;
  if (!authoredRowSpacing) authoredRowSpacing = layout->spacing;
  layout->spacing = *authoredRowSpacing;
  if (rows.size() < 2 || flasks.empty()) return;
  float rowsHeight = 0;
  for (const auto& row : rows)
    if (const Node* node = row.Get()) rowsHeight += node->Rect().sizeDelta.y;
  const float lift = flasks.front().second->selectAdditionPosY * currentSettings->FlaskScale;
  const float gaps = static_cast<float>(rows.size() - 1);
  const float room = content->Rect().Size().y - rowsHeight - lift;
  if (room < *authoredRowSpacing * gaps) layout->spacing = std::max(0.0f, room / gaps);
}

void UIFlaskGameTypeViewBase::PlaceAnimationLayer() {
  Node* layer = flaskAnimationViewParent.Get();
  if (!layer || flasks.empty()) return;
  const UIFlask* first = flasks.front().second;
  const Node* body = first->animTransform.Get();
  if (!body) return;
  const float width = layer->Rect().Size().x;
  if (width <= 0) return;
  // Measured at the flask area's rest scale: a level loaded while the board grows in (a game
  // type switch) would otherwise take the small flasks of the show animation's start, and a
  // receiver near the right edge would be poured into from the side that flies off screen.
  float restScale = 1;
  if (const Node* content = flaskContent.Get(); content && content->Rect().localScale.y > 0)
    restScale = 1 / content->Rect().localScale.y;
  const float height =
      body->Rect().Size().y * body->Rect().LossyScale().y * restScale / layer->Rect().LossyScale().x;
  layer->Rect().SetPivotKeepingPlace({std::clamp(1 - height / width, 0.0f, 1.0f), layer->Rect().pivot.y});
}

Engine::HorizontalLayoutGroup& UIFlaskGameTypeViewBase::CreateRow() {
  Node& parent = *flaskContent.Get();
  Engine::HorizontalLayoutGroup* row = nullptr;
  if (rowTemplate) {
    row = &rowTemplate(parent);
  } else {
    Node& node = parent.AddChild("Row");
    row = &node.AddComponent<Engine::HorizontalLayoutGroup>();
    row->childAlignment = Engine::ChildAlignment::MiddleCenter;
  }
  Node& node = *row->GetNode();
  node.SetName("Row " + std::to_string(rows.size() + 1));
  row->spacing = static_cast<float>(currentSettings->CellSpacing);
  const auto& padding = currentSettings->ContentPadding;
  node.Rect().sizeDelta = {parent.Rect().Size().x - padding.left - padding.right, 0};
  rows.push_back(node.GetHandle());
  lastRow = row;
  return *row;
}

void UIFlaskGameTypeViewBase::CreateFlaskInstance(const FlaskPtr& flask) {
  if (!flaskTemplate || !flaskContent || !flaskAnimationViewParent) return;
  if (!lastRow) CreateRow();
  const auto placed = static_cast<std::int32_t>(flasks.size());
  if (placed == currentSettings->FlasksCount && placed > 0) {
    lastRow->spacing = static_cast<float>(currentSettings->ExtraCellSpacing);
  } else if (currentCellIndex >= std::max(1, currentSettings->CellsCount)) {
    CreateRow();
    currentCellIndex = 0;
  }
  UIFlask& view = flaskTemplate(*lastRow->GetNode());
  Node& node = *view.GetNode();
  node.SetName("Flask " + std::to_string(placed + 1));
  node.Rect().localScale = {currentSettings->FlaskScale, currentSettings->FlaskScale};
  Node& row = *lastRow->GetNode();
  row.Rect().sizeDelta.y = std::max(row.Rect().sizeDelta.y, node.Rect().Size().y * currentSettings->FlaskScale);
  view.Init(flask, *flaskAnimationViewParent.Get());
  flasks.emplace_back(flask, &view);
  ++currentCellIndex;
}

void UIFlaskGameTypeViewBase::ResetFlasks() {
  lastRow = nullptr;
  currentCellIndex = 0;
  selectedFlask = nullptr;
  for (auto& [model, view] : flasks) view->Discard();
  for (auto& row : rows)
    if (Node* node = row.Get()) {
      // Out of the layout now; gone at the end of the frame.
      node->SetActive(false);
      node->Destroy();
    }
  rows.clear();
  flasks.clear();
}

}  // namespace Lumivar
