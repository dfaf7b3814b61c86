/*
 * Checks how colours and sprites are looked up through one shared UIResources instance. The
 * fixture adds the component to a scene, which registers it, and the static lookups then read from
 * it. Colours are found by game type and id, either named outright or with the type taken from the
 * game controller after Initialize. GetColorById reports a missing colour as an empty optional,
 * while DisplayColorById always returns something to draw in the cases tried here, falling back to
 * a shade made from the id.
 */
#include "presentation/ui_resources.h"

#include "engine/ui/image.h"
#include "flow/game_controller.h"
#include "presentation/ui_image.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using namespace Lumivar;

class Resources : public PresentationTest::SceneFixture {
 protected:
  Resources() : resources(scene.CreateNode("Resources").AddComponent<UIResources>()) {}
  UIResources& resources;
};

TEST_F(Resources, TheFirstInstanceStaysAndASecondOneDestroysItself) {
  // No frame has run yet, so the instance must register as soon as the component is added.
  EXPECT_EQ(UIResources::Instance(), &resources);
  Engine::Node& other = scene.CreateNode("More resources");
  auto& second = other.AddComponent<UIResources>();
  EXPECT_TRUE(log.Contains("Instance of UIResources already created"));
  // The duplicate is only marked at first and goes away during the next frame, after which second
  // must not be used. Its node stays.
  EXPECT_TRUE(second.IsDestroying());
  Frame();
  EXPECT_EQ(other.GetComponent<UIResources>(), nullptr);
  EXPECT_EQ(UIResources::Instance(), &resources);
}

TEST_F(Resources, ColoursByGameTypeAndId) {
  // Id 4 appears twice in one list and once in the other with different colours, so the result
  // shows both which list was searched and which entry was taken.
  resources.colors = {{4, Engine::Color::Rgba(0x112233FF)}, {4, Engine::Color::Rgba(0x445566FF)}};
  resources.kittyColors = {{4, Engine::Color::Rgba(0xAABBCCFF)}};
  struct Case {
    GameType type;
    int id;
    std::optional<std::uint32_t> expected;
  } cases[] = {
      {GameType::Standart, 4, 0x112233FF},  // the first entry with the id wins
      {GameType::KittyQuest, 4, 0xAABBCCFF},    {GameType::Standart, 5, std::nullopt},
      {GameType::KittyQuest, -1, std::nullopt}, {GameType::Unknown, 4, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.type)) + " " + std::to_string(c.id));
    auto color = UIResources::GetColorById(c.type, c.id);
    // Once both sides agree on having a value, a found colour guarantees that expected can be
    // dereferenced below.
    ASSERT_EQ(color.has_value(), c.expected.has_value());
    if (color) {
      EXPECT_EQ(color->color1, Engine::Color::Rgba(*c.expected));
    }
  }
}

TEST_F(Resources, UnknownGameTypeIsLogged) {
  EXPECT_FALSE(UIResources::GetColorById(GameType::Unknown, 0));
  EXPECT_TRUE(log.Contains("Unknown GameType"));
}

TEST_F(Resources, ColourOfTheCurrentGameTypeFollowsTheGameController) {
  auto& controller = scene.CreateNode("Game").AddComponent<GameController>();
  resources.Initialize(controller);
  // Having a controller is not enough: until it is given a game type, the lookup by id alone finds
  // nothing.
  EXPECT_FALSE(UIResources::GetColorById(0)) << "no game type selected yet";
  controller.SetGameType(GameType::KittyQuest);
  // The palette is indexed by position while the lookup goes by id, so the comparison holds only
  // as long as the entry with id 3 is at index 3.
  EXPECT_EQ(UIResources::GetColorById(3)->color1, KittyPalette()[3].color1);
  controller.SetGameType(GameType::Standart);
  EXPECT_EQ(UIResources::GetColorById(3)->color1, StandartPalette()[3].color1);
}

TEST_F(Resources, AMissingColourIsDrawnInTheFallbackColourWithAnError) {
  Engine::Node& segment = scene.CreateNode("Segment");
  segment.AddComponent<Engine::Image>();
  auto& image = segment.AddComponent<UIImage>();
  image.SetColor(UIResources::DisplayColorById(GameType::Standart, 99));
  EXPECT_EQ(segment.GetComponent<Engine::Image>()->color, FallbackColor(99));
  EXPECT_EQ(image.Color().id, 99);
  EXPECT_TRUE(log.Contains("Colour id 99 is missing from the Standart palette"));
  // A present id draws its own colour, silently.
  TestSupport::LogCapture quiet;
  image.SetColor(UIResources::DisplayColorById(GameType::KittyQuest, 3));
  EXPECT_EQ(segment.GetComponent<Engine::Image>()->color, KittyPalette()[3].color1);
  // The first capture already holds the word from the check above, so the silence is judged on the
  // second one.
  EXPECT_FALSE(quiet.Contains("missing"));
}

TEST_F(Resources, LookupsWithoutAnInstanceGiveNothingButDoNotFail) {
  // Destruction completes during the frame that follows. The fixture's resources reference is dead
  // after it, so the rest of the test uses static calls only.
  scene.Find("Resources")->Destroy();
  Frame();
  ASSERT_EQ(UIResources::Instance(), nullptr);
  EXPECT_FALSE(UIResources::GetColorById(GameType::Standart, 0));
  // Id 0 is in the Standart palette, yet without an instance even a valid id gets the fallback
  // shade.
  EXPECT_EQ(UIResources::DisplayColorById(GameType::Standart, 0).color1, FallbackColor(0));
  EXPECT_EQ(UIResources::GetSpriteResources("icon_star"), nullptr);
}

TEST_F(Resources, SpritesByNameAndTheMissingOnesLogged) {
  resources.LoadSpriteResources();
  EXPECT_EQ(resources.spriteResources.size(), UIResources::DefaultSpriteNames().size())
      << "every default sprite exists";
  auto star = UIResources::GetSpriteResources("icon_star");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->Name(), "icon_star");
  EXPECT_EQ(UIResources::GetSpriteResources("no_such_sprite"), nullptr);
  EXPECT_TRUE(log.Contains("Resource with name no_such_sprite not found!"));
}

TEST_F(Resources, AnImageWithoutAGraphicSaysSoAndIgnoresColours) {
  // The node gets no graphic, so there is nothing to tint. The complaint is looked for after one
  // frame has run.
  auto& image = scene.CreateNode("Bare").AddComponent<UIImage>();
  Frame();
  EXPECT_TRUE(log.Contains("ImageColor is empty"));
  image.SetColor({2, Engine::Color::Rgba(0xFF0000FF)});
  // The id is stored even though no graphic received the colour.
  EXPECT_EQ(image.Color().id, 2);
  // A graphic elsewhere, given in the scene, is the one tinted.
  Engine::Node& other = scene.CreateNode("Swatch");
  auto& swatch = other.AddComponent<Engine::Image>();
  // The handle may point to a graphic on another node. The swatch takes its colour from the next
  // SetColor.
  image.imageColor = Engine::HandleOf<Engine::Graphic>(swatch);
  image.SetColor({5, Engine::Color::Rgba(0x00FF00FF)});
  EXPECT_EQ(swatch.color, Engine::Color::Rgba(0x00FF00FF));
}

}  // namespace
