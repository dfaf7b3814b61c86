// Screenshots of the message pop-up and the result animations at telling moments, drawn by the
// software renderer. Written to the build tree for people to look at; the checks here only make
// sure each picture shows its view.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/random.h"
#include "engine/render/headless_platform.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "flow/config/constants.h"
#include "presentation/color_palettes.h"
#include "presentation/result_prefabs.h"
#include "tests/presentation/localized_fixture.h"

namespace {

using namespace Lumivar;
using Engine::Color;
using Engine::Image;
using Engine::Node;
using Engine::Vec2;

constexpr int W = 720, H = 1280;

class Screenshots : public PresentationTest::LocalizedFixture {
 protected:
  Screenshots() : platform(W, H) {
    // Repeatable pictures; each emitter still gets a seed of its own.
    Engine::Random::SetSeedSource([n = std::uint64_t{20240611}]() mutable { return n++; });
    Node& backdrop = scene.CreateNode("Backdrop");
    backdrop.Rect().SetStretch();
    backdrop.AddComponent<Image>().SetSprite("background");
    Node& board = scene.CreateNode("Board");
    board.Rect().SetStretch();
    const auto palette = StandartPalette();
    // Four flasks of a level in play; the second is full of one colour.
    const std::vector<std::vector<int>> columns = {{0, 2, 2, 5}, {7, 7, 7, 7}, {5, 0, 1}, {1, 2}};
    for (std::size_t i = 0; i < columns.size(); ++i) {
      Node& flask = board.AddChild("Flask " + std::to_string(i + 1));
      flask.Rect().SetFixed({0.5f, 0.42f}, {200, 520}, {(static_cast<float>(i) - 1.5f) * 240, 0});
      Node& liquid = flask.AddChild("Liquid");
      liquid.Rect().SetStretch(28, 28, 28, 52);
      liquid.AddComponent<Engine::Mask>().bottomRadius = 72;
      for (std::size_t s = 0; s < columns[i].size(); ++s) {
        Node& segment = liquid.AddChild("Segment");
        segment.Rect().SetFixed({0.5f, 0}, {160, 110}, {0, 55 + 110.0f * s});
        segment.AddComponent<Image>().color = palette[columns[i][s]].color1;
      }
      Node& glass = flask.AddChild("Glass");
      glass.Rect().SetStretch();
      glass.AddComponent<Image>().SetSprite("flask_glass");
      Node& mouth = flask.AddChild("Mouth");
      mouth.Rect().SetFixed({0.5f, 1}, {10, 10}, {0, -40});
    }
    std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR);
  }
  ~Screenshots() override { Engine::Random::SetSeedSource({}); }

  // A dark veil between the board and a full-screen result, as the finish screen lays it.
  void Veil() {
    Node& veil = scene.CreateNode("Veil");
    veil.Rect().SetStretch();
    veil.AddComponent<Image>().color = Color::Rgba(0x0A0E2AB8);
  }

  std::filesystem::path Shoot(const std::string& name) {
    platform.Render(scene);
    auto file = std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / (name + ".png");
    EXPECT_TRUE(platform.Screenshot(file));
    return file;
  }
  // Share of pixels around a canvas point that differ from the plain board.
  Color At(Vec2 canvas) {
    Engine::Point p = Engine::CanvasScaler::Fit(W, H).ToScreen(canvas);
    return platform.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  Engine::HeadlessPlatform platform;
};

TEST_F(Screenshots, MessagePopUp) {
  auto& view = Prefabs::CreatePopUpView(scene.Root());
  Frame();
  view.Show(Constants::NO_INTERNET_KEY);
  RunUntil(Now() + 0.4);
  Shoot("message_pop_up");
  // Between the badge and the words.
  const Color card =
      At(view.GetNode()->Rect().WorldRect().Center() + Vec2{-Prefabs::MESSAGE_POP_UP_SIZE.x / 2 + 104, 0});
  EXPECT_GT(card.r + card.g + card.b, 2.7f) << "the white card is drawn";
}

TEST_F(Screenshots, LevelComplete) {
  Veil();
  auto& anim = Prefabs::CreateFinishDefaultAnim(scene.Root());
  anim.GetNode()->FindDeep("Text")->GetComponent<Engine::Text>()->SetText("Level Complete!");
  Frame();
  anim.Reset();
  anim.Show();
  anim.Play();
  RunUntil(Now() + 0.55);
  Shoot("finish_default_anim");
  EXPECT_GT(anim.textTransform->Rect().localScale.x, 0.9f);
}

TEST_F(Screenshots, FlaskSolved) {
  Node& mouth = *scene.Find("Board/Flask 2/Mouth");
  auto& anim = Prefabs::CreateFlaskSolvedAnim(mouth);
  anim.SetLightColor(StandartPalette()[7].color1);
  Frame();
  anim.Play();
  RunUntil(Now() + 0.35);
  Shoot("flask_solved_anim");
  const Color glow = At(mouth.Rect().Position() + Vec2{0, 120});
  EXPECT_GT(glow.g, glow.r) << "the glow takes the liquid's colour";
}

TEST_F(Screenshots, AchievementWon) {
  Veil();
  auto& anim = Prefabs::CreateFinishAchievementAnim(scene.Root());
  Frame();
  anim.Reset();
  anim.Show();
  anim.Play(Engine::SpriteLibrary::Shared().Get("icon_star"), "Sorting Star", "Solve 50 levels");
  RunUntil(Now() + 1.85);
  Shoot("finish_achievement_anim");
  EXPECT_GT(anim.achieveTransform->Rect().localScale.x, 0.95f);
}

}  // namespace
