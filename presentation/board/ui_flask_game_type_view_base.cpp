/*
 * Runs a board of flask views: it lays a level's flasks out in rows sized to the safe area, turns
 * pairs of taps into moves and animates the board in and out. Taps go to the level model, whose
 * OnMoveWater event comes back here and starts the pour. A load, undo, reload or extra flask
 * instead discards all the views and builds them anew through UpdateFlasks. The count of running
 * pours holds back the finish check until the last one has reported. Each Enter needs an Exit
 * before the next, since Exit drops the subscriptions and the views.
 */
#include "presentation/board/ui_flask_game_type_view_base.h"

#include <algorithm>

#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "flow/devlog/dev_log.h"
#include "sound/sound.h"
#include "sound/sound_controller.h"

namespace Lumivar {

using Engine::Node;

void UIFlaskGameTypeViewBase::Setup() {
  if (setUp) return;
  // The flag goes up first because HideAnimation reaches StopSwitchAnimations, which calls Setup
  // again; raised any later, the calls would recurse without end.
  setUp = true;
  // Both rest positions are read before the hide below moves the nodes; ShowAnimation brings them
  // back to these heights.
  if (Node* content = flaskContent.Get()) initialFlaskContentPosition = content->Rect().Position();
  if (Node* title = textAnimationTransform.Get()) initialTextAnimationPosition = title->Rect().Position();
  HideAnimation(0);
}

void UIFlaskGameTypeViewBase::SetSafeArea(const Engine::Rect& area) {
  Node* content = flaskContent.Get();
  if (!content) return;
  Setup();
  // A switch still running would go on writing its old position and scale over the ones set here.
  StopSwitchAnimations();
  Engine::RectTransform& rect = content->Rect();
  rect.SetStretch(area.x, Engine::RectTransform::CANVAS_WIDTH - area.x - area.width, area.y,
                  Engine::RectTransform::CANVAS_HEIGHT - area.y - area.height);
  rect.localScale = {1, 1};
  initialFlaskContentPosition = rect.Position();
  if (IsShown())
    ShowAnimation(0);
  else
    HideAnimation(0);
  // Row widths and flask scales were worked out from the old area, so the views are built again,
  // which also cuts short any running pour.
  if (currentLevel) UpdateFlasks(currentLevel->Flasks());
}

// Moves and scales are tied to the nodes and the fade to the canvas group, so each target is
// killed before a new switch takes over. Calling Setup first means that even the first Show knows
// its rest positions and starts from the hidden state. Any of the three results may be null, and
// callers test each one.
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
  // The fade takes a quarter of the move: with a time of 0.4 the title is invisible after 0.1,
  // while it is still on its way.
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
  // The title waits half the time and then moves for the full time: with 0.4 it starts at 0.2 and
  // settles at 0.6, after the board has arrived.
  if (title) Engine::Tweens::MoveY(*title, initialTextAnimationPosition.y, time).SetDelay(time * 0.5f);
  if (titleGroup) Engine::Tweens::Fade(*titleGroup, 1, time);
}

void UIFlaskGameTypeViewBase::Show() {
  UIBase::Show();
  // The switch flag is used up by one Show or Hide; without it the board jumps straight to its
  // place. The colours below are tweened either way.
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
  // The handlers are attached before LoadCurrentLevel is called below, so a level announced during
  // that call already reaches this board.
  levelLoadedSubscription =
      LevelsController->OnLevelLoaded().Attach([this](int id, const LevelPtr& level) { OnLevelLoaded(id, level); });
  flaskSubscriptions += UIFlask::OnClick.Attach([this](UIFlask& flask) { OnFlaskClicked(flask); });
  flaskSubscriptions += UIFlask::OnFlaskReturned.Attach([this](UIFlask& flask) { OnFlaskReturned(flask); });
  LevelsController->LoadCurrentLevel();
}

void UIFlaskGameTypeViewBase::Exit() {
  Hide();
  levelSubscriptions.Clear();
  // A finished level is let go, while an unfinished one stays in currentLevel and the controller
  // is asked to save its state.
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
  // The old level's handlers go first, so it can no longer redraw the board. The new level's are
  // attached once its flasks have views, and isLevelFinished must be down before the closing
  // check, which would otherwise return at once.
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
  // A level that is won as it loads (closed during its winning pour, or authored solved) has
  // no move left to finish it: it finishes now.
  CheckLevelFinished();
}

void UIFlaskGameTypeViewBase::OnLevelReloaded(const std::vector<FlaskPtr>& data) { UpdateFlasks(data); }

void UIFlaskGameTypeViewBase::OnExtraFlaskAdded(const FlaskPtr& /*flask*/) {
  // One more flask can change the rows, the spacing and the scale of all the others, so the whole
  // board is laid out again.
  if (currentLevel) UpdateFlasks(currentLevel->Flasks());
}

// Null means that the flask is not on this board. The handlers of the shared UIFlask events rely
// on that to ignore views that belong elsewhere.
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
    // Cleared before the move is tried, so whatever TryMoveWater sets off finds no selection, and
    // the next tap starts a new pair whether or not the move succeeds.
    selectedFlask = nullptr;
    from->Delesect();
    // A second tap on the lifted flask puts it down; a pour the rule refuses says so.
    if (!currentLevel->TryMoveWater(from->Flask(), flask.Flask()) && from != &flask) {
      from->Shake();
      SoundController::Play(Sound::POUR_REFUSED);
    }
    return;
  }
  // A flask with pours still under way cannot be lifted as a giver, but the branch above accepts
  // it as a receiver, so a second pour may join the first.
  if (flask.AffectsCount() == 0) {
    selectedFlask = &flask;
    flask.Select();
    SoundController::Play(Sound::FLASK_PICK_UP);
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
  // The tilted giver keeps clear of every other flask where it rests (a lifted one as raised).
  std::vector<Engine::Rect> around;
  for (const auto& [model, view] : flasks) {
    if (view == giver || view == receiver) continue;
    Engine::Rect place = view->GetNode()->Rect().WorldRect();
    // The lift is in the view's own units and the rectangle in canvas units, hence the scale: a
    // lift of 90 on a view scaled to 0.5 adds 45.
    place.height += view->CurrentSelectionOffsetY() * view->GetNode()->Rect().LossyScale().y;
    around.push_back(place);
  }
  giver->MoveWater(*receiver, std::move(around));
}

void UIFlaskGameTypeViewBase::OnFlaskReturned(UIFlask& dest) {
  // After a rebuild the same model flask belongs to a newer view, so finding the model is not
  // enough: the reporting view must be the one registered for it now.
  if (dest.IsDiscarded() || !ViewOf(dest.Flask()) || ViewOf(dest.Flask()) != &dest) return;
  animationFlasksCount = std::max(0, animationFlasksCount - 1);
  CheckLevelFinished();
}

void UIFlaskGameTypeViewBase::CheckLevelFinished() {
  // With two pours running, the first return leaves the count at 1 and nothing is checked; the
  // second brings it to 0. The flag is raised before the event, so a listener that leads back here
  // cannot finish the level twice.
  if (animationFlasksCount > 0 || isLevelFinished || !currentLevel || !currentLevel->IsLevelFinished()) return;
  isLevelFinished = true;
  OnLevelFinished.Raise();
}

void UIFlaskGameTypeViewBase::UpdateFlasks(const std::vector<FlaskPtr>& data) {
  // The views of running pours are about to be discarded and will not report back, so a count left
  // standing would block the finish check for good.
  animationFlasksCount = 0;
  ResetFlasks();
  const auto count = static_cast<std::int32_t>(data.size());
  const FlaskAlignSettings* found = nullptr;
  for (const auto& entry : flaskDisplaySettings)
    if (entry.FlasksCount == count) {
      found = &entry;
      break;
    }
  // An entry for one flask fewer also serves the board with its extra flask: with no entry for 9,
  // a board of 9 uses the entry for 8.
  if (!found)
    for (const auto& entry : flaskDisplaySettings)
      if (entry.FlasksCount + 1 == count) {
        found = &entry;
        break;
      }
  // A count with no entry gets rows of its own: the previous level's rows (or the last entry's)
  // could spread a large board over many rows off screen.
  currentSettings = FitToSafeArea(found ? *found : FittedSettings(count), count);
  if (auto* layout = flaskLayoutGroup.Get()) layout->padding = currentSettings->ContentPadding;
  for (const auto& flask : data) CreateFlaskInstance(flask);
  // Rows are placed before the column that holds them, and the animation layer comes last because
  // it measures the first flask.
  for (const auto& row : rows)
    if (auto* group = row ? row->GetComponent<Engine::HorizontalLayoutGroup>() : nullptr) group->SetLayoutNow();
  if (auto* layout = flaskLayoutGroup.Get()) layout->SetLayoutNow();
  PlaceAnimationLayer();
}

namespace {

// Largest flask scale for `rows` rows whose widest holds `perRow` flasks with `spacing` between.
float ScaleFor(Engine::Vec2 area, Engine::Vec2 flask, float raise, float rowGap, int rows, int perRow, float spacing) {
  if (rows <= 0 || perRow <= 0 || flask.x <= 0 || flask.y <= 0) return 1;
  // Gaps do not scale with the flasks, so they are taken off first. An area of 1000 by 1200,
  // flasks of 100 by 400, two rows of five, spacing 30, row gap 40 and raise 90 give 880 / 500 =
  // 1.76 by width and 1160 / 980 = 1.18 by height; the smaller wins.
  const float byWidth = (area.x - static_cast<float>(perRow - 1) * spacing) / (static_cast<float>(perRow) * flask.x);
  // A raised top row must stay inside too: the rows are centred, so room for it is kept above and below.
  const float byHeight =
      (area.y - static_cast<float>(rows - 1) * rowGap) / (static_cast<float>(rows) * flask.y + 2 * raise);
  // The floor keeps the scale positive even when the gaps alone are larger than the area.
  return std::max(0.01f, std::min(byWidth, byHeight));
}

}  // namespace

Engine::Vec2 UIFlaskGameTypeViewBase::SafeAreaSize(const Engine::RectOffset& padding) const {
  const Node* content = flaskContent.Get();
  const Engine::Vec2 size =
      content ? content->Rect().Size()
              : Engine::Vec2{Engine::RectTransform::CANVAS_WIDTH, Engine::RectTransform::CANVAS_HEIGHT};
  return {size.x - static_cast<float>(padding.left + padding.right) - 2 * sideMargin,
          size.y - static_cast<float>(padding.top + padding.bottom)};
}

float UIFlaskGameTypeViewBase::RowGap() const {
  const auto* layout = flaskLayoutGroup.Get();
  return layout ? layout->spacing : 0;
}

UIFlaskGameTypeViewBase::FlaskAlignSettings UIFlaskGameTypeViewBase::FittedSettings(std::int32_t count) const {
  // The largest flasks authored boards use; a board of one flask is no bigger.
  constexpr float LARGEST = 1.15f;
  constexpr std::int32_t SPACING = 30;
  const std::int32_t flasks = std::max(1, count);
  FlaskAlignSettings best{count, {}, flasks, SPACING, SPACING, 0};
  // Tries each row count and keeps the one that allows the largest flasks; on a tie the fewer rows
  // stay, as only a strictly larger scale replaces the best.
  for (std::int32_t rows = 1; rows <= flasks; ++rows) {
    const std::int32_t perRow = (flasks + rows - 1) / rows;
    // Five flasks in four rows give two per row, rounded up; three rows already hold six, so the
    // fourth is not needed.
    if (rows > 1 && (perRow * (rows - 1)) >= flasks) continue;  // a row would stay empty
    const float scale = ScaleFor(SafeAreaSize({}), flaskSize, flaskRaise, RowGap(), rows, perRow, SPACING);
    if (scale > best.FlaskScale) {
      best.CellsCount = perRow;
      best.FlaskScale = scale;
    }
  }
  // Capped only after the comparison, so row counts that all exceed the cap are still ranked by
  // their real room.
  best.FlaskScale = std::min(best.FlaskScale, LARGEST);
  return best;
}

UIFlaskGameTypeViewBase::FlaskAlignSettings UIFlaskGameTypeViewBase::FitToSafeArea(FlaskAlignSettings settings,
                                                                                   std::int32_t count) const {
  const std::int32_t perRow = std::max(1, settings.CellsCount);
  // The extra flask joins the last row instead of opening a new one. An entry for 8 with 4 per row
  // and a count of 9 gives 8 placed, 2 rows and 8 - 4 + 1 = 5 flasks in the last row, which may
  // then be the widest.
  const bool extra = settings.FlasksCount > 0 && count == settings.FlasksCount + 1;
  const std::int32_t placed = extra ? settings.FlasksCount : count;
  const std::int32_t rows = std::max(1, (placed + perRow - 1) / perRow);
  const std::int32_t inLastRow = placed - (rows - 1) * perRow + (extra ? 1 : 0);
  const Engine::Vec2 area = SafeAreaSize(settings.ContentPadding);
  float scale = ScaleFor(area, flaskSize, flaskRaise, RowGap(), rows, std::min(perRow, placed),
                         static_cast<float>(settings.CellSpacing));
  if (extra) {
    // The last row with the extra flask in it, at its own spacing.
    scale = std::min(scale, ScaleFor(area, flaskSize, flaskRaise, RowGap(), rows, inLastRow,
                                     static_cast<float>(settings.ExtraCellSpacing)));
  }
  // The entry's own scale is an upper limit: fitting can shrink the flasks but never enlarge them.
  settings.FlaskScale = std::min(settings.FlaskScale, scale);
  return settings;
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
  // The body's height in the layer's units, with the flask area's current scale divided out: at a
  // scale of 0.5 the measured height is doubled.
  const float height = body->Rect().Size().y * body->Rect().LossyScale().y * restScale / layer->Rect().LossyScale().x;
  // Puts the pivot one flask height in from the right edge without moving the layer: a height of
  // 400 on a width of 1000 gives 0.6. A flask taller than the layer is wide gives 0.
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
  // The row starts with no height; CreateFlaskInstance raises it to the tallest scaled flask
  // placed in it.
  node.Rect().sizeDelta = {parent.Rect().Size().x - padding.left - padding.right, 0};
  rows.push_back(node.GetHandle());
  lastRow = row;
  return *row;
}

void UIFlaskGameTypeViewBase::CreateFlaskInstance(const FlaskPtr& flask) {
  if (!flaskTemplate || !flaskContent || !flaskAnimationViewParent) return;
  if (!lastRow) CreateRow();
  const auto placed = static_cast<std::int32_t>(flasks.size());
  // Tested before the full-row case, so the flask beyond the entry's count stays in the last row
  // even when that row is full. The new spacing applies to the whole row, not just to the added
  // flask.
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
  // Discarded before the rows go: a pouring flask's body and stream are in the animation layer, so
  // destroying its row alone would leave them behind.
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
