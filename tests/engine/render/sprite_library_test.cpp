/*
 * Checks how a sprite library finds, decodes and shares pictures, using PNG files put in a
 * temporary folder. The fixture makes two search folders, tests fill them with built art under
 * names of their own, then call Get and look at sizes, borders, log lines and Decoded. Where
 * uploading matters, a sprite is shown in a scene and rendered without a window. Background
 * decoding is finished before its results are checked.
 */
#include "engine/render/sprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/render/headless_platform.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"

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
    // Copies from the first art folder that has the picture. FAIL ends only this helper, so the
    // test goes on after it, already marked failed.
    for (const auto& source : SpriteLibrary::DefaultSearchPaths(std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets")) {
      if (std::filesystem::exists(source / (name + ".png"))) {
        std::filesystem::copy_file(source / (name + ".png"), folder / (as + ".png"));
        return;
      }
    }
    FAIL() << name << ".png not built";
  }
  // A scene of one full-window picture.
  static void Show(Scene& scene, const SpritePtr& sprite) {
    Node& node = scene.CreateNode(sprite->Name());
    node.Rect().SetStretch();
    node.AddComponent<Image>().sprite = sprite;
  }
  // Declared before library and so destroyed after it: the library never outlives the object that
  // holds its folder.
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
  // The first number after the name is the left border and the last the bottom one. The third line
  // has no numbers: it must be reported by its line number without spoiling the two before it.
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
  // Asked twice on purpose: a failed lookup is remembered, so the count below stays at one.
  EXPECT_EQ(library.Get("absent"), nullptr);
  auto lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("\"absent\"") != std::string::npos; }),
            1);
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

// Pictures decode when first needed, once, and a renderer that uploaded one lets its pixels go.
TEST_F(SpriteLibraryTest, PicturesDecodeOnFirstUseAndLiveOnceInTheTexture) {
  CopyArt("icon_star", dir.Path() / "first", "star");
  auto star = library.Get("star");
  ASSERT_NE(star, nullptr);
  EXPECT_FALSE(star->Decoded()) << "the size comes from the header";
  EXPECT_EQ(star->Width(), 128);
  EXPECT_EQ(star->Height(), 128);

  // An alias is the same picture under another name: the same pixels, not a copy.
  auto badge = star->Alias("badge");
  EXPECT_EQ(badge->Name(), "badge");
  EXPECT_EQ(badge->PictureId(), star->PictureId());
  ASSERT_NE(star->Surface(), nullptr);
  EXPECT_EQ(badge->Surface(), star->Surface());

  Scene scene;
  Show(scene, badge);
  HeadlessPlatform platform(64, 64);
  platform.Render(scene);
  const Color drawn = platform.PixelAt(32, 32);
  // badge was drawn but star is asked: the upload releases the pixels they share, and the second
  // render must give the same picture without them.
  EXPECT_FALSE(star->Decoded()) << "uploaded: the texture is the one copy";
  platform.Render(scene);
  EXPECT_EQ(platform.PixelAt(32, 32), drawn);
  // Asked for again, the pixels come back from the file.
  ASSERT_NE(star->Surface(), nullptr);
  EXPECT_EQ(star->Surface()->w, 128);
}

TEST_F(SpriteLibraryTest, TheLoaderThreadDecodesWhatNoFrameHasDrawn) {
  CopyArt("icon_star", dir.Path() / "first", "drawn");
  CopyArt("flask_glass", dir.Path() / "first", "later");
  auto drawn = library.Get("drawn");
  auto later = library.Get("later");
  ASSERT_TRUE(drawn && later);
  Scene scene;
  Show(scene, drawn);
  HeadlessPlatform platform(32, 32);
  platform.Render(scene);

  // The frame comes first, so that drawn is already uploaded when the thread looks for work.
  // Finishing waits for the thread; without it the checks would race the decoding.
  library.DecodeInBackground();
  library.FinishBackgroundDecoding();
  EXPECT_TRUE(later->Decoded());
  EXPECT_FALSE(drawn->Decoded()) << "uploaded and let go: not decoded a second time";
}

// A window's start decodes the pictures the last first frame drew while the window opens, and
// the list follows what the first frame draws.
TEST_F(SpriteLibraryTest, TheFirstFramesPicturesAreRememberedAndDecodedAheadNextTime) {
  CopyArt("icon_star", dir.Path() / "first", "shown");
  CopyArt("flask_glass", dir.Path() / "first", "hidden");
  const auto list = dir.Path() / "first_frame.txt";
  {
    SpriteLibrary first;
    first.SetSearchPaths({dir.Path() / "first"});
    // The call also tells the library where its list lives: RememberFirstFrame takes no path, yet
    // the names end up in this file.
    first.DecodeRememberedAhead(list);  // no list yet: nothing to do
    auto shown = first.Get("shown");
    ASSERT_NE(shown, nullptr);
    // The null entry must be skipped, and the alias written under the name the library loaded it
    // by.
    first.RememberFirstFrame({shown->Alias("badge"), nullptr});
    first.DecodeInBackground();
    first.FinishBackgroundDecoding();
  }
  std::ifstream in(list);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "shown\n") << "the library's name of an alias's picture";

  // A library that has loaded nothing plays the next start. Only the listed picture may come back
  // decoded; hidden has had just its header read by Get.
  library.SetSearchPaths({dir.Path() / "first"});
  library.DecodeRememberedAhead(list);
  library.FinishBackgroundDecoding();
  EXPECT_TRUE(library.Get("shown")->Decoded());
  EXPECT_FALSE(library.Get("hidden")->Decoded());
}

TEST_F(SpriteLibraryTest, ADamagedRememberedListDecodesOnlyPlainNamesAndLogsNoMissingSprite) {
  CopyArt("icon_star", dir.Path() / "first", "shown");
  // Lies one level above the search folder, so ../outside in the list would lead to a real file.
  CopyArt("icon_star", dir.Path(), "outside");
  const auto list = dir.Path() / "first_frame.txt";
  // Covers a path, a blank line, a name with a space, a picture that isn't there, a carriage
  // return, a repeat and a name of 300 letters. shown must still decode and nothing may be logged.
  std::ofstream(list) << "../outside\n\nnot there\nabsent\nshown\r\nshown\n" << std::string(300, 'x') << "\n";
  TestSupport::LogCapture log;
  library.DecodeRememberedAhead(list);
  library.FinishBackgroundDecoding();
  EXPECT_TRUE(library.Get("shown")->Decoded());
  // front() is evaluated only if the check fails, when there is at least one line.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  // Too big to be a list of names: not read at all.
  std::ofstream(list) << std::string(100 * 1024, 'a');
  SpriteLibrary other;
  other.SetSearchPaths({dir.Path() / "first"});
  other.DecodeRememberedAhead(list);
  other.FinishBackgroundDecoding();
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SpriteLibraryTest, APictureDamagedPastItsHeaderDrawsNothingAndSaysSo) {
  CopyArt("icon_star", dir.Path() / "first", "whole");
  {
    std::ifstream in(dir.Path() / "first" / "whole.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 60 keep the size readable
    // while the image data is cut short. Get therefore succeeds and the damage shows only on
    // decoding.
    std::ofstream(dir.Path() / "first" / "cut.png", std::ios::binary) << bytes.substr(0, 60);
  }
  auto cut = library.Get("cut");
  ASSERT_NE(cut, nullptr);
  TestSupport::LogCapture log;
  Scene scene;
  Show(scene, cut);
  HeadlessPlatform platform(32, 32);
  platform.background = Color::Rgba(0x000000FF);
  platform.Render(scene);
  platform.Render(scene);
  EXPECT_EQ(platform.PixelAt(16, 16), Color::Rgba(0x000000FF));
  // The size known from the header is dropped once decoding has failed.
  EXPECT_EQ(cut->Width(), 0);
  auto lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("cut.png") != std::string::npos; }),
            1);
}

}  // namespace
