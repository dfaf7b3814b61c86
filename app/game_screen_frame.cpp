/*
 * Keeps the game screen in step with whichever levels controller is current. Enter and a change of
 * game type both go through Follow, which subscribes to the controller, and then ask it to load;
 * the loaded level comes back through OnLevelLoaded, which sets the texts and rebuilds the board.
 * Following must therefore come before loading, or the announcement would be missed.
 */
#include "app/game_screen_frame.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "flow/game_controller.h"

namespace Lumivar {
namespace {

// The glass art is 200 x 520 with the liquid inside x 28..172, y 52..492 and a bottom radius
// of 72; a flask is drawn at FLASK_SCALE of that.
constexpr float FLASK_SCALE = 0.72f;
constexpr float GLASS_WIDTH = 200 * FLASK_SCALE, GLASS_HEIGHT = 520 * FLASK_SCALE;
constexpr float LIQUID_SIDE = 28 * FLASK_SCALE, LIQUID_TOP = 52 * FLASK_SCALE, LIQUID_BOTTOM = 28 * FLASK_SCALE;
constexpr float LIQUID_RADIUS = 72 * FLASK_SCALE;
constexpr int FLASKS_PER_ROW = 6;
constexpr float ROW_GAP = 90;

}  // namespace

void GameScreenFrame::Enter() {
  // Shown, never faded out: the other screens draw over it.
  Show();
  if (gameController) {
    controllerChanged = gameController->OnLevelsControllerChanged.Attach([this](ILevelsController* controller) {
      // The other game type's level replaces this one on the board.
      if (levelsController && controller != levelsController) levelsController->TrySaveLevelState();
      Follow(controller);
      if (levelsController) levelsController->LoadCurrentLevel();
    });
    Follow(gameController->CurrentLevelsController());
  }
  if (levelsController) levelsController->LoadCurrentLevel();
}

// The level and the board are kept, so the screen stays drawn. Changes of controller are no longer
// heard from here on, which is why Enter follows the current one afresh.
void GameScreenFrame::Exit() {
  if (levelsController) levelsController->TrySaveLevelState();
  controllerChanged.Reset();
  levelLoaded.Reset();
}

void GameScreenFrame::Follow(ILevelsController* controller) {
  levelsController = controller;
  // Dropped before the cast, so a null controller or one of another level type leaves no
  // subscription to the previous one.
  levelLoaded.Reset();
  if (auto* typed = dynamic_cast<ILevelsControllerOf<Level>*>(controller)) {
    levelLoaded = typed->OnLevelLoaded().Attach(
        [this](int number, const std::shared_ptr<Level>& level) { OnLevelLoaded(number, level); });
  }
}

void GameScreenFrame::OnLevelLoaded(int levelNumber, const std::shared_ptr<Level>& level) {
  currentLevel = level;
  if (Engine::Text* title = levelTitle.Get()) {
    title->SetText(levelTitleOf ? levelTitleOf(levelNumber) : std::to_string(levelNumber));
  }
  if (Engine::Text* undo = undoCountText.Get(); undo && level) undo->SetText(std::to_string(level->UndoCount()));
  BuildBoard();
}

void GameScreenFrame::BuildBoard() {
  Engine::Node* area = board.Get();
  if (!area) return;
  for (const auto& child : area->Children()) child->Destroy();
  if (!currentLevel) return;

  const auto& flasks = currentLevel->Flasks();
  const int count = static_cast<int>(flasks.size());
  const int rows = count > FLASKS_PER_ROW ? 2 : 1;
  // Rounds up, so the first row takes the odd flask: 7 flasks make 2 rows with perRow 4, holding 4
  // and 3.
  const int perRow = (count + rows - 1) / rows;
  const float boardWidth = area->Rect().Size().x;
  // Flasks stand 194.4 apart (144 * 1.35) unless the board is too narrow: at width 600 with 4 in a
  // row, the step is 150.
  const float step = std::min(GLASS_WIDTH * 1.35f, boardWidth / std::max(1, perRow));
  for (int index = 0; index < count; ++index) {
    const int row = index / perRow;
    const int column = index % perRow;
    const int inRow = std::min(perRow, count - row * perRow);
    // Centres each row by its own count: 4 flasks sit at -1.5, -0.5, 0.5 and 1.5 steps, 3 at -1, 0
    // and 1.
    const float x = (static_cast<float>(column) - (inRow - 1) / 2.0f) * step;
    const float y = rows == 1 ? 0 : (row == 0 ? 1 : -1) * (GLASS_HEIGHT + ROW_GAP) / 2;

    Engine::Node& flaskNode = area->AddChild("Flask " + std::to_string(index));
    flaskNode.Rect().SetFixed({0.5f, 0.5f}, {GLASS_WIDTH, GLASS_HEIGHT}, {x, y});

    Engine::Node& liquid = flaskNode.AddChild("Liquid");
    liquid.Rect().SetStretch();
    auto& mask = liquid.AddComponent<Engine::Mask>();
    mask.insetLeft = mask.insetRight = LIQUID_SIDE;
    mask.insetTop = LIQUID_TOP;
    mask.insetBottom = LIQUID_BOTTOM;
    mask.bottomRadius = LIQUID_RADIUS;

    const Flask& flask = *flasks[static_cast<std::size_t>(index)];
    // One unit of liquid is the inner height shared by the capacity: 316.8 / 4 = 79.2, so a
    // segment of size 2 is 158.4 high. The lower bound of 1 prevents a division by zero.
    const float unit = (GLASS_HEIGHT - LIQUID_TOP - LIQUID_BOTTOM) / static_cast<float>(std::max(1, flask.MaxSegmentsCount()));
    float filled = 0;
    // Segments are listed top first; the liquid stacks from the bottom.
    for (auto it = flask.Segments().rbegin(); it != flask.Segments().rend(); ++it) {
      const float height = unit * static_cast<float>((*it)->size);
      Engine::Node& segment = liquid.AddChild("Segment");
      segment.Rect().anchorMin = {0, 0};
      segment.Rect().anchorMax = {1, 0};
      segment.Rect().pivot = {0.5f, 0};
      segment.Rect().sizeDelta = {0, height};
      segment.Rect().anchoredPosition = {0, LIQUID_BOTTOM + filled};
      auto& image = segment.AddComponent<Engine::Image>();
      image.color = colorOf ? colorOf((*it)->colorId) : Engine::Color::White();
      image.raycastTarget = false;
      filled += height;
    }

    Engine::Node& glass = flaskNode.AddChild("Glass");
    glass.Rect().SetStretch();
    auto& glassImage = glass.AddComponent<Engine::Image>();
    glassImage.SetSprite("flask_glass");
  }
}

}  // namespace Lumivar
