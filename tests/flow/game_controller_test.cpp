/*
 * Checks how the game controller switches between the levels controllers of its game types. The
 * fixture writes both of its events into one list of strings, so a comparison covers their order
 * as well as their content. A known type announces its controller first and then the type; an
 * unknown one announces only the type and keeps the controller.
 */
#include "flow/game_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "flow/devlog/dev_log.h"
#include "tests/achievements/achievements_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using namespace Lumivar;

using NullLevelsController = AchievementsTest::FakeLevelsController;

class GameControllerTest : public ::testing::Test {
 protected:
  // Subscribes before any test calls Initialize, so the announcements made by Initialize itself
  // are recorded too.
  void SetUp() override {
    controller = &scene.CreateNode("Game").AddComponent<GameController>();
    subscriptions += controller->OnLevelsControllerChanged.Attach([this](ILevelsController* c) {
      // Controllers are told apart by address; a null or foreign pointer would show up as
      // "controller ?".
      events.push_back(c == &standart ? "controller standart" : c == &kitty ? "controller kitty" : "controller ?");
    });
    subscriptions += controller->OnGameTypeChanged.Attach(
        [this](GameType type) { events.push_back(std::string("type ") + ToString(type)); });
  }

  Engine::Scene scene;
  NullLevelsController standart, kitty;
  GameController* controller = nullptr;
  std::vector<std::string> events;
  // Declared last, so the listeners are detached before the event list and the scene are
  // destroyed.
  Common::Subscriptions subscriptions;
};

TEST_F(GameControllerTest, SetGameTypeAnnouncesControllerThenType) {
  TestSupport::LogCapture log;
  controller->Initialize(GameType::Standart, {{GameType::Standart, &standart}, {GameType::KittyQuest, &kitty}});
  EXPECT_EQ(events, (std::vector<std::string>{"controller standart", "type Standart"}));
  EXPECT_EQ(controller->GetGameType(), GameType::Standart);
  EXPECT_EQ(controller->CurrentLevelsController(), &standart);
  if (DevLog::Enabled) {
    EXPECT_TRUE(log.Contains("[Game] SetGameType: Standart"));
  }

  // The cases run in order on one controller, each starting from the state the previous one left.
  // Unknown expects kitty only because the case before it selected kitty, so reordering the rows
  // changes the expected values.
  struct Case {
    GameType type;
    std::vector<std::string> expected;
    ILevelsController* current;
  } cases[] = {
      {GameType::KittyQuest, {"controller kitty", "type KittyQuest"}, &kitty},
      {GameType::KittyQuest, {"controller kitty", "type KittyQuest"}, &kitty},  // repeated: both again
      {GameType::Unknown, {"type Unknown"}, &kitty},                            // controller kept
      {GameType::Standart, {"controller standart", "type Standart"}, &standart},
  };
  for (const auto& c : cases) {
    events.clear();
    controller->SetGameType(c.type);
    EXPECT_EQ(events, c.expected) << ToString(c.type);
    EXPECT_EQ(controller->GetGameType(), c.type);
    EXPECT_EQ(controller->CurrentLevelsController(), c.current);
  }
}

TEST_F(GameControllerTest, UnknownGameTypeIsLoggedAndKeepsTheController) {
  TestSupport::LogCapture log;
  controller->Initialize(GameType::Standart, {{GameType::Standart, &standart}});
  controller->SetGameType(GameType::Unknown);
  // The log lines exist only in development builds; the state checks after them hold in every
  // build.
  if (DevLog::Enabled) {
    EXPECT_TRUE(log.Contains("SetGameType: Unknown"));
    EXPECT_TRUE(log.Contains("Unknown game type"));
  }
  EXPECT_EQ(controller->CurrentLevelsController(), &standart);
  // The type does change to Unknown although the controller stays. Initialize has already added
  // events, so only the last one is looked at.
  EXPECT_EQ(events.back(), "type Unknown");
}

}  // namespace
