#include "engine/render/sprite.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Engine;

class SpriteLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.Path() / "first");
    std::filesystem::create_directories(dir.Path() / "second");
    library.SetSearchPaths({dir.Path() / "first", dir.Path() / "second"});
  }
  // A real PNG copied from the built art.
  void CopyArt(const std::string& name, const std::filesystem::path& folder, const std::string& as) {
    for (const auto& source : SpriteLibrary::DefaultSearchPaths(std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets")) {
      if (std::filesystem::exists(source / (name + ".png"))) {
        std::filesystem::copy_file(source / (name + ".png"), folder / (as + ".png"));
        return;
      }
    }
    FAIL() << name << ".png not built";
  }
  TestSupport::TempDir dir;
  SpriteLibrary library;
};

TEST_F(SpriteLibraryTest, FirstFolderWinsAndSpritesLoadOnce) {
  CopyArt("icon_star", dir.Path() / "first", "badge");
  CopyArt("flask_glass", dir.Path() / "second", "badge");
  auto badge = library.Get("badge");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->Width(), 128);  // the star, not the flask
  EXPECT_EQ(library.Get("badge"), badge);
}

TEST_F(SpriteLibraryTest, SlicesFileGivesBordersAndCodeOverridesIt) {
  CopyArt("panel_rounded", dir.Path() / "second", "panel");
  CopyArt("panel_rounded", dir.Path() / "second", "card");
  std::ofstream(dir.Path() / "second" / "slices.txt") << "panel 10 11 12 13\ncard 1 1 1 1\nbroken line\n";
  library.SetBorder("card", {5, 5, 5, 5});
  TestSupport::LogCapture log;
  auto panel = library.Get("panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->Border().left, 10);
  EXPECT_FLOAT_EQ(panel->Border().bottom, 13);
  EXPECT_FLOAT_EQ(library.Get("card")->Border().left, 5);
  EXPECT_TRUE(log.Contains("line 3"));
}

TEST_F(SpriteLibraryTest, MissingOrDamagedPicturesGiveNoSpriteAndOneError) {
  std::ofstream(dir.Path() / "first" / "broken.png") << "not a png at all";
  TestSupport::LogCapture log;
  EXPECT_EQ(library.Get("broken"), nullptr);
  EXPECT_EQ(library.Get("absent"), nullptr);
  EXPECT_EQ(library.Get("absent"), nullptr);
  auto lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("\"absent\"") != std::string::npos; }), 1);
  EXPECT_TRUE(log.Contains("broken.png"));
}

TEST(Sprite, FromPixelsKnowsWhetherItIsOpaque) {
  auto solid = Sprite::FromPixels("solid", 2, 1, {0xFF0000FF, 0x00FF00FF});
  auto soft = Sprite::FromPixels("soft", 2, 1, {0xFF0000FF, 0x00FF0080});
  ASSERT_NE(solid, nullptr);
  EXPECT_TRUE(solid->Opaque());
  EXPECT_FALSE(soft->Opaque());
  EXPECT_EQ(Sprite::FromPixels("wrong", 2, 2, {0xFFFFFFFF}), nullptr);
}

}  // namespace
