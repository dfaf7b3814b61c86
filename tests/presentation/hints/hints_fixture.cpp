/*
 * Builds the scene the hint tests run in: localization and UI resources first, then one node per
 * UI state, with the board and top bar only under the game screen, and last the controller that
 * switches between them. The pointers to the board, bar and buttons are filled while the game
 * screen is built. A frame runs before the controller is initialised, and only then is the board
 * entered.
 */
#include "tests/presentation/hints/hints_fixture.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "flow/ui_state.h"
#include "localization/localization_manager.h"
#include "presentation/board/board_prefabs.h"
#include "presentation/hints/hints_prefabs.h"
#include "presentation/ui_resources.h"
#include "sound/sound_controller.h"

namespace HintsTest {

using namespace Lumivar;
using Engine::Node;

namespace {

// Each flask's runs top first: colour, units.
const std::vector<std::vector<std::pair<int, int>>> FLASKS = {
    {{3, 2}, {1, 2}}, {{2, 2}, {4, 1}}, {{1, 1}, {3, 1}, {2, 1}, {5, 1}}, {{5, 1}, {4, 1}}, {}, {}};

// The game screen's round button: a white disc with a dark icon.
Node& RoundButton(Node& parent, const std::string& name, const char* icon, Engine::Vec2 anchor, Engine::Vec2 position) {
  Node& node = parent.AddChild(name);
  node.Rect().SetFixed(anchor, {150, 150}, position);
  node.AddComponent<Engine::Image>().SetSprite("button_circle");
  Node& iconNode = node.AddChild("Icon");
  iconNode.Rect().SetFixed({0.5f, 0.5f}, {84, 84});
  auto& image = iconNode.AddComponent<Engine::Image>();
  image.SetSprite(icon);
  image.color = Engine::Color::Rgba(0x4B5BA8FF);
  image.raycastTarget = false;
  return node;
}

}  // namespace

HintsFixture::HintsFixture() {
  // A flask without runs is still pushed, with no segments, so the board gets all six flasks and
  // the last two are empty. Runs keep the table's order, top first.
  for (const auto& runs : FLASKS) {
    FlaskData data;
    data.maxSegmentsCount = 4;
    for (auto [colorId, size] : runs) data.segments.push_back(std::make_shared<FlaskSegment>(colorId, size));
    levels.next.push_back(std::move(data));
  }
  LocalizationAssets assets;
  assets.localizationData.AddLocalization("en", {{"level", "Level"},
                                                 {"use_restart_if_stuck_hint", HINT_TEXT},
                                                 {"switch_modes_hint", "Switch between the modes here!"}});
  assets.localizationData.AddLocalization(
      "ru",
      {{"level", "Уровень"}, {"use_restart_if_stuck_hint", "Застряли? Нажмите здесь, чтобы начать уровень заново!"}});
  scene.CreateNode("Localization").AddComponent<LocalizationManager>(std::move(assets), "en").Initialize();
  scene.CreateNode("Resources").AddComponent<UIResources>();

  // Every screen, the game screen first with its board and top bar.
  for (UIViews key : ALL_UI_VIEWS) {
    Node& screen = scene.CreateNode(ToString(key));
    screen.Rect().SetStretch();
    screen.AddComponent<Engine::CanvasGroup>();
    screen.AddComponent<UIState>(key);
    if (key != UIViews::Game) continue;
    board = &Prefabs::CreateStandartBoard(screen);
    board->Initialize(levels);
    Node& top = screen.AddChild("TopBar");
    // Anchored to both upper corners, the bar is as wide as the screen (sizeDelta x is 0) and 260
    // high, with its top edge 40 below the screen's.
    top.Rect().anchorMin = {0, 1};
    top.Rect().anchorMax = {1, 1};
    top.Rect().pivot = {0.5f, 1};
    top.Rect().sizeDelta = {0, 260};
    top.Rect().anchoredPosition = {0, -40};
    topBar = &top;
    menuButton = &RoundButton(top, "Menu", "icon_menu", {0, 0.5f}, {130, 0});
    restartButton = &RoundButton(top, "Restart", "icon_restart", {1, 0.5f}, {-130, 0});
  }
  uiController = &scene.CreateNode("UIController").AddComponent<UIController>();
  Frame();
  uiController->Initialize();
  board->Enter();
  Frame();
}

// The shared state of both classes is reset so that nothing set in one test, such as a changed
// language, reaches the next.
HintsFixture::~HintsFixture() {
  LocalizationManager::ResetShared();
  SoundController::ResetShared();
}

UIHintsView& HintsFixture::BuildHintsView() { return Prefabs::CreateHintsView(scene.Root()); }

// The index becomes unsigned and at checks its range, so a negative or too large one throws.
void HintsFixture::TapFlask(int index) { Tap(*board->FlaskViews().at(static_cast<std::size_t>(index))->GetNode()); }

}  // namespace HintsTest
