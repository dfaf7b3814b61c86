// The message pop-up ("No internet connection", …) and the kitty's hint bubble rest where
// nothing a player taps is: on boards of 4 to 20 flasks (and each with its extra flask), standard
// and Kitty, in a window of any shape, every flask (raised as far as a lift takes it) and every
// button is drawn exactly as without the card, and the card itself is drawn inside the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/canvas_scaler.h"
#include "engine/ui/canvas_group.h"
#include "flow/config/constants.h"
#include "flow/config/kitty_config.h"
#include "flow/game_controller.h"
#include "flow/standart_levels_controller.h"
#include "kitty/kitty_levels_controller.h"
#include "kitty/kitty_quest_controller.h"
#include "kitty/screens/kitty_hint.h"
#include "kitty/screens/ui_kitty_quest_button.h"
#include "kitty/screens/ui_kitty_quest_progress_bar.h"
#include "presentation/board/ui_flask.h"
#include "presentation/hints/ui_hints_view.h"
#include "presentation/ui_game_view.h"
#include "presentation/ui_pop_up_view.h"
#include "tests/app/game_fixture.h"
#include "tests/support/pixels.h"

namespace Lumivar::TestGame {
namespace {

constexpr int FEWEST = 4, MOST = 20;

// One level of `count` flasks, all but two holding two colours.
std::shared_ptr<DefaultLevelProvider> Board(int count) {
  std::string line = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += ",";
    if (i < count - 2) {
      line += R"({"segments":[{"colorId":)" + std::to_string(i % 3 + 1) + R"(,"size":2},{"colorId":)" +
              std::to_string((i + 1) % 3 + 1) + R"(,"size":2}],"maxSegmentsCount":4})";
    } else {
      line += R"({"segments":[],"maxSegmentsCount":4})";
    }
  }
  return std::make_shared<DefaultLevelProvider>(line + "]\n");
}

struct Window {
  const char* name;
  int width, height;
};
void PrintTo(const Window& window, std::ostream* os) { *os << window.name; }

class MessagePopUp : public GameFixture, public ::testing::WithParamInterface<Window> {
 protected:
  MessagePopUp() : GameFixture(GetParam().width, GetParam().height) {}

  void SetUp() override {
    GameFixture::SetUp();
    Start();
  }

  struct Area {
    std::string what;
    Engine::Rect rect;
  };
  // What a player taps on the board in view: each flask with the room its lift takes, and
  // every button on screen with all it draws.
  std::vector<Area> Playable() {
    std::vector<Area> areas;
    const auto views = game.gameView->CurrentGameTypeView()->FlaskViews();
    for (std::size_t i = 0; i < views.size(); ++i) {
      Engine::Rect rect = views[i]->animTransform.Get()->Rect().WorldRect();
      rect.height += views[i]->selectAdditionPosY * views[i]->GetNode()->Rect().LossyScale().y;
      areas.push_back({"flask " + std::to_string(i), rect});
    }
    std::vector<std::pair<std::string, const Engine::Node*>> controls = {
        {"the kitty button", game.kittyQuestButton->GetNode()},
        {"the Kitty progress bar", game.kittyQuestProgressBar->GetNode()}};
    for (const char* name : {"menu", "restart", "undo", "extra"})
      controls.emplace_back(name, Automation::FindControl(scene, name));
    for (const auto& [name, control] : controls) {
      if (control && Visible(*control)) areas.push_back({name, Bounds(*control)});
    }
    return areas;
  }
  // Active and not faded out with its board or screen.
  static bool Visible(const Engine::Node& node) {
    if (!node.ActiveInHierarchy()) return false;
    for (const Engine::Node* at = &node; at; at = at->Parent()) {
      const auto* group = at->GetComponent<Engine::CanvasGroup>();
      if (group && group->alpha <= 0) return false;
    }
    return true;
  }
  static Engine::Rect Bounds(const Engine::Node& node) { return BoundsWithChildren(node); }
  static bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
  // The window's pixels over a canvas rectangle, as drawn now (the letterbox's offset applied).
  std::vector<std::uint32_t> Pixels(const Engine::Rect& r) {
    const auto fit = Engine::CanvasScaler::Fit(platform->Width(), platform->Height());
    const Engine::Point from = fit.ToScreen(Engine::Vec2{r.x, r.y + r.height});
    const Engine::Point to = fit.ToScreen(Engine::Vec2{r.x + r.width, r.y});
    std::vector<std::uint32_t> pixels;
    for (int y = std::max(0, static_cast<int>(std::floor(from.y)));
         y < std::min(platform->Height(), static_cast<int>(std::ceil(to.y))); ++y)
      for (int x = std::max(0, static_cast<int>(std::floor(from.x)));
           x < std::min(platform->Width(), static_cast<int>(std::ceil(to.x))); ++x)
        pixels.push_back(TestSupport::PackedRgba(platform->PixelAt(x, y)));
    return pixels;
  }
  std::map<std::string, std::vector<std::uint32_t>> Draw(const std::vector<Area>& areas) {
    platform->drawEveryFrame = true;
    platform->Render(scene);
    platform->drawEveryFrame = false;
    std::map<std::string, std::vector<std::uint32_t>> drawn;
    for (const auto& area : areas) drawn[area.what] = Pixels(area.rect);
    return drawn;
  }

  // A card up over the board in view: nothing playable under it, in geometry and in pixels.
  // A hint points at its target, so the target is not counted.
  void ExpectClear(const std::string& board, const Engine::Node& shown, Engine::CanvasGroup& group,
                   const std::string& target = {}) {
    const Engine::Rect card = Bounds(shown);
    EXPECT_GE(card.y, 0) << board;
    EXPECT_LE(card.y + card.height, Engine::RectTransform::CANVAS_HEIGHT) << board << ": the card is in sight";
    std::vector<Area> areas = Playable();
    std::erase_if(areas, [&target](const Area& area) { return area.what == target; });
    for (const auto& area : areas)
      EXPECT_FALSE(Overlap(card, area.rect)) << board << ": the card is over " << area.what;
    areas.push_back({"card", card});
    const float alpha = group.alpha;
    const auto drawn = Draw(areas);
    group.alpha = 0;
    const auto hidden = Draw(areas);
    group.alpha = alpha;
    for (const auto& area : areas) {
      if (area.what == "card") {
        EXPECT_NE(drawn.at(area.what), hidden.at(area.what)) << board << ": the card is drawn";
      } else {
        EXPECT_EQ(drawn.at(area.what), hidden.at(area.what))
            << board << ": " << area.what << " is drawn as without the card";
      }
    }
  }
  void ExpectMessageClear(const std::string& board) {
    UIPopUpView& popUp = *game.popUpView;
    ASSERT_TRUE(popUp.IsShown()) << board;
    EXPECT_TRUE(popUp.messageText->Fit().fits) << board;
    ExpectClear(board, *popUp.GetNode(), *popUp.canvasGroup.Get());
  }
  // The kitty's hint, shown now over the board as it is laid out.
  void ExpectHintClear(const std::string& board, std::string_view textKey) {
    UIHintsView& hints = *game.hintsView;
    ShowKittyHint(hints, textKey, 5, game.kittyQuestButton->GetNode());
    Play("wait 0.5");
    // An achievement passed on the way (extra flasks added) covers it for a while.
    for (int i = 0; i < 10 && hints.IsCovered(); ++i) Play("wait 1");
    ASSERT_TRUE(hints.IsHintVisible()) << board;
    ExpectClear(board, *hints.hintTransform.Get(), *hints.canvasGroup.Get(), "the kitty button");
  }

  // Every board size in the game type in play, with and without its extra flask: its levels
  // controller is given one level of that size at a time, which any level number then loads.
  template <class Controller>
  void ForEveryBoardSize(const std::string& type, Controller& levels) {
    UIPopUpView& popUp = *game.popUpView;
    for (int count = FEWEST; count <= MOST; ++count) {
      const std::string board = type + " board of " + std::to_string(count);
      levels.levelProvider = Board(count);
      Play("goto 20\nwait 1");
      ASSERT_EQ(game.gameView->CurrentGameTypeView()->FlaskViews().size(), static_cast<std::size_t>(count)) << board;
      // Each message hides 5 s after it was shown: the last one has gone before the next.
      ASSERT_FALSE(popUp.IsShown()) << board;
      popUp.Show(Constants::NO_INTERNET_KEY);
      Play("wait 0.5");
      ExpectMessageClear(board);
      AddExtraFlask(levels);
      Play("wait 1");
      ExpectMessageClear(board + " and its extra flask");
      Play("wait 4");
    }
  }
  template <class Controller>
  static void AddExtraFlask(Controller& levels) {
    Level& level = *levels.CurrentLevel();
    level.SetExtraFlasksAvailable();
    ASSERT_TRUE(level.TryAddExtraFlask());
  }
  // The same for a kitty hint, shown anew over each board (it hides 5 s after).
  template <class Controller>
  void HintOnEveryBoardSize(const std::string& type, Controller& levels, std::string_view textKey) {
    for (int count = FEWEST; count <= MOST; ++count) {
      const std::string board = type + " board of " + std::to_string(count);
      levels.levelProvider = Board(count);
      Play("goto 20\nwait 1");
      ASSERT_EQ(game.gameView->CurrentGameTypeView()->FlaskViews().size(), static_cast<std::size_t>(count)) << board;
      ExpectHintClear(board, textKey);
      AddExtraFlask(levels);
      Play("wait 1");
      ExpectHintClear(board + " and its extra flask", textKey);
      Play("wait 6");
    }
  }
  void EnableKitty() {
    game.kittyQuestController->SetFirstStartPopUpShowed();
    Play("goto 12\nsettle");
    ASSERT_TRUE(game.kittyQuestController->IsEnabled);
  }
};

TEST_P(MessagePopUp, LeavesEveryFlaskAndButtonOfTheStandardBoardInSight) {
  Play("goto 20\nsettle");
  ForEveryBoardSize("standard", *game.standartLevelsController);
}

TEST_P(MessagePopUp, LeavesEveryFlaskAndButtonOfTheKittyBoardInSight) {
  EnableKitty();
  game.gameController->SetGameType(GameType::KittyQuest);
  Play("settle");
  ForEveryBoardSize("Kitty", *game.kittyLevelsController);
}

TEST_P(MessagePopUp, TheKittyHintLeavesEveryFlaskAndButtonOfTheStandardBoardInSight) {
  EnableKitty();
  HintOnEveryBoardSize("standard", *game.standartLevelsController, KittyConstants::FIRST_TIME_HINT_KEY);
}

TEST_P(MessagePopUp, TheKittyHintLeavesEveryFlaskAndButtonOfTheKittyBoardInSight) {
  EnableKitty();
  game.gameController->SetGameType(GameType::KittyQuest);
  Play("settle");
  HintOnEveryBoardSize("Kitty", *game.kittyLevelsController, KittyConstants::SWITCH_MODES_HINT_KEY);
}

INSTANTIATE_TEST_SUITE_P(Windows, MessagePopUp,
                         ::testing::Values(Window{"Portrait", 540, 960}, Window{"Landscape", 960, 540},
                                           Window{"Narrow", 400, 960}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Lumivar::TestGame
