// Screenshots of boards of 5, 10 and 16 flasks, of pours mid-tilt and of a solved flask, drawn by the software
// renderer into the build tree for people to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/headless_platform.h"
#include "tests/presentation/board/board_fixture.h"

namespace {

using namespace Lumivar;
using BoardTest::BoardFixture;
using BoardTest::Columns;

class BoardScreenshots : public BoardFixture {
 protected:
  BoardScreenshots() : platform(720, 1280) { std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR); }
  void Shoot(const std::string& name) {
    platform.Render(scene);
    EXPECT_TRUE(platform.Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / (name + ".png")));
  }
  Engine::HeadlessPlatform platform;
};

// Mixed runs as a shuffled level has them; the last two flasks empty.
Columns Mixed(int count) {
  Columns columns;
  for (int i = 0; i < count - 2; ++i) {
    std::vector<int> column;
    for (int u = 0; u < 4; ++u) column.push_back((i * 3 + u * 5 + u * i) % (count - 2));
    columns.push_back(column);
  }
  columns.push_back({});
  columns.push_back({});
  return columns;
}

TEST_F(BoardScreenshots, Boards) {
  for (int count : {5, 10, 16}) {
    Play(Mixed(count));
    TapFlask(0);
    RunUntil(Now() + 0.6);
    Shoot("board_" + std::to_string(count));
    board->Exit();
    RunUntil(Now() + 0.3);
  }
}

TEST_F(BoardScreenshots, PourMidTilt) {
  Play({{1, 1, 3, 3}, {4, 2, 2}, {5, 2, 3, 1}, {4, 5}, {}, {}});
  RunUntil(Now() + 0.4);
  TapFlask(0);
  TapFlask(4);
  RunUntil(Now() + 0.33 + 0.45);
  Shoot("pour_mid_tilt");
  TapFlask(2);
  TapFlask(5);
  RunUntil(Now() + 0.6);
  Shoot("pour_mirrored");
}

TEST_F(BoardScreenshots, SolvedFlask) {
  Play({{2, 2, 2}, {2}, {4, 1, 1}, {4, 4, 4}});
  TapFlask(1);
  TapFlask(0);
  RunUntil(Now() + 0.33 + 0.4 + 0.35);
  Shoot("flask_solved");
}

}  // namespace
