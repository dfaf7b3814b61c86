/*
 * Builds the game screen's node tree in code and wires its components together. CreateGameScreen
 * adds the sky, then the two boards, then the top and bottom bars, so that later siblings lie over
 * earlier ones. It fills the view's handles as the parts come into being and returns plain
 * pointers to the main ones, which are good only while those components exist. From then on
 * SkyBackdrop checks the boards' opacity at each update and switches the sky on or off.
 */
#include "presentation/game_screen_prefabs.h"

#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "kitty/screens/kitty_prefabs.h"
#include "presentation/board/board_prefabs.h"
#include "presentation/multi_image_button.h"
#include "presentation/prefab_kit.h"
#include "presentation/ui_ad_button.h"

namespace Lumivar::Prefabs {
namespace {

using Engine::Color;
using Engine::Node;

// The sky under the boards, drawn only while no board covers it (after a win, between game
// types): a second full-screen layer under an opaque one would cost a software frame a third.
class SkyBackdrop : public Engine::Component {
 public:
  Engine::Handle<Node> sky;
  std::vector<Engine::Handle<Engine::CanvasGroup>> boards;

  void OnUpdate() override {
    Node* node = sky.Get();
    if (!node) return;
    bool covered = false;
    // A board covers the sky only at full alpha: at 0.99 the sky is already needed behind it. A
    // board that has gone counts as not covering, and with no boards at all the sky shows.
    for (const auto& board : boards) covered = covered || (board && board->alpha >= 1);
    // The two flags being equal means the sky is in the wrong state, for example active while
    // covered, so SetActive runs only on a change.
    if (node->ActiveSelf() == covered) node->SetActive(!covered);
  }
  std::string TypeName() const override { return "SkyBackdrop"; }
};

}  // namespace

// The game screen: the two boards (each with its backdrop and title) under the in-level buttons.
GameScreen CreateGameScreen(Node& canvas) {
  GameScreen built;
  Node& root = Stretched(canvas, "Game");
  root.AddComponent<Engine::CanvasGroup>();
  auto& screen = root.AddComponent<UIGameView>();
  // The sky stays while a board fades out after a win, so the screens above never sit on black.
  Node& sky = Stretched(root, "Backdrop");
  Picture(sky, "background", Color::Rgba(0xB8C0E8FF)).raycastTarget = false;
  auto& standartBoard = CreateStandartBoard(root);
  standartBoard.GetNode()->SetName("Standart Board");
  auto& kittyBoard = CreateKittyBoard(root);
  kittyBoard.GetNode()->SetName("Kitty Board");
  // It sits on the root and not on the sky, the node it switches off and later has to switch on
  // again.
  auto& backdrop = root.AddComponent<SkyBackdrop>();
  backdrop.sky = sky.GetHandle();
  for (auto* board :
       {static_cast<UIFlaskGameTypeViewBase*>(&standartBoard), static_cast<UIFlaskGameTypeViewBase*>(&kittyBoard)}) {
    // The group is dereferenced unchecked, so both board builders must put a CanvasGroup on the
    // board's own node.
    backdrop.boards.push_back(Engine::HandleOf(*board->GetNode()->GetComponent<Engine::CanvasGroup>()));
  }
  screen.gameTypeViews = {&standartBoard, &kittyBoard};
  built.view = &screen;
  built.standartBoard = &standartBoard;
  built.kittyBoard = &kittyBoard;

  Node& top = root.AddChild("TopBar");
  top.Rect().anchorMin = {0, 1};
  top.Rect().anchorMax = {1, 1};
  top.Rect().pivot = {0.5f, 1};
  top.Rect().sizeDelta = {0, 260};
  // Puts the bar's middle, where the buttons are anchored, TOP_BAR_BUTTON_DEPTH below the screen's
  // top edge. The pivot is the bar's top, so half the height of 260 raises it by 130 and the
  // middle lies 130 below that; a new height leaves the buttons in place.
  top.Rect().anchoredPosition = {0, top.Rect().sizeDelta.y / 2 - TOP_BAR_BUTTON_DEPTH};
  auto& menu =
      RoundButton<NotifyButton>(top, "Menu", "icon_menu", {0, 0.5f}, {TOP_BAR_BUTTON_INSET, 0}, TOP_BAR_BUTTON_SIZE);
  // Relies on RoundButton naming its picture child "Icon" and giving it an Image; neither lookup
  // is checked.
  menu.targetImage = Engine::HandleOf(*menu.GetNode()->Find("Icon")->GetComponent<Engine::Image>());
  menu.notifySprite = Engine::SpriteLibrary::Shared().Get("icon_menu_notify");
  menu.SetIsOn(false);
  screen.menuButton = Engine::HandleOf(menu);
  screen.restartButton = Engine::HandleOf(
      RoundButton(top, "Restart", "icon_restart", {1, 0.5f}, {-TOP_BAR_BUTTON_INSET, 0}, TOP_BAR_BUTTON_SIZE));

  Node& bottom = root.AddChild("BottomBar");
  bottom.Rect().anchorMin = {0, 0};
  bottom.Rect().anchorMax = {1, 0};
  bottom.Rect().pivot = {0.5f, 0};
  bottom.Rect().sizeDelta = {0, 320};
  // The bar starts 40 above the lower edge and is 320 high, so the buttons anchored at its middle
  // sit 40 + 160 = 200 up.
  bottom.Rect().anchoredPosition = {0, 40};
  Engine::Button& undo = RoundButton(bottom, "Undo", "icon_undo", {0.5f, 0.5f}, {-150, 0});
  Node& count = Badge(*undo.GetNode(), "Count", 76, Color::Rgba(0xFF6B6BFF));
  auto& undoText = Label(Stretched(count, "Text"), "", 44, Theme::TEXT_LIGHT);
  Node& undoAd = Badge(*undo.GetNode(), "AdIcon", 76, Color::Rgba(0xFFC93CFF));
  Node& undoAdIcon = undoAd.AddChild("Icon");
  undoAdIcon.Rect().SetFixed({0.5f, 0.5f}, {46, 46});
  Picture(undoAdIcon, "icon_ad").raycastTarget = false;
  auto& undoButton = undo.GetNode()->AddComponent<UIAdTextButton>();
  undoButton.targetButton = Engine::HandleOf(undo);
  undoButton.targetText = Engine::HandleOf(undoText);
  // The ad handle is the whole badge, with its plate, while targetText above is just the label
  // inside the count badge.
  undoButton.targetAdIcon = undoAd.GetHandle();
  screen.undoButton = Engine::HandleOf(undoButton);

  Engine::Button& extra = RoundButton(bottom, "ExtraFlask", "icon_extra_flask", {0.5f, 0.5f}, {150, 0});
  Node& ad = Badge(*extra.GetNode(), "AdIcon", 76, Color::Rgba(0xFFC93CFF));
  Node& adIcon = ad.AddChild("Icon");
  adIcon.Rect().SetFixed({0.5f, 0.5f}, {46, 46});
  Picture(adIcon, "icon_ad").raycastTarget = false;
  auto& extraButton = extra.GetNode()->AddComponent<UIAdButton>();
  extraButton.targetButton = Engine::HandleOf(extra);
  extraButton.targetAdIcon = ad.GetHandle();
  extraButton.isAdIconEnabled = true;
  screen.addFlaskButton = Engine::HandleOf(extraButton);

  // The Kitty quest on the game screen: the kitty button and the Kitty board's progress bar.
  built.kittyQuestButton = &CreateKittyQuestButton(root);
  // The bar hangs under the Kitty board's node and so comes and goes with that board, whereas the
  // quest button above belongs to the root.
  built.kittyQuestProgressBar = &CreateKittyProgressBar(*kittyBoard.GetNode());
  kittyBoard.progressBar = built.kittyQuestProgressBar;
  return built;
}

}  // namespace Lumivar::Prefabs
