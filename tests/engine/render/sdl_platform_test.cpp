// The window platform on SDL's dummy video driver: no display needed, same event mapping.
#include "engine/render/sdl_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Engine;
using Type = PlatformEvent::Type;

// Gives each test its own window, opened in SetUp and released with the fixture, so a minimised or
// closed state cannot carry over into the next test.
class SdlPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the platform is created, because SDL picks its video driver when video
    // starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    platform = CreateSdlPlatform({.width = 270, .height = 480}, &error);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the pointer
    // unchecked.
    ASSERT_NE(platform, nullptr) << error;
  }
  // Queues a window event as if SDL had sent it. The fields not set here stay zero, the window id
  // among them.
  void PushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  // Starts from an empty list, so the result holds just what this poll delivered. Tests call it
  // once up front to throw away the events of opening the window.
  std::vector<PlatformEvent> Poll() {
    std::vector<PlatformEvent> out;
    platform->PollEvents(out);
    return out;
  }
  std::unique_ptr<SdlPlatform> platform;
};

// The rows run in order on one platform and build on each other: the first RESTORED resumes after
// MINIMIZED, the second finds nothing to resume. CLOSE stays last, as the check after the loop
// relies on the quit it has already reported.
TEST_F(SdlPlatformTest, MapsWindowEventsToPauseFocusAndQuit) {
  Poll();  // start-up noise (shown, exposed, ...)
  struct Case {
    Uint8 event;
    std::vector<std::pair<Type, bool>> expected;
  } cases[] = {
      {SDL_WINDOWEVENT_MINIMIZED, {{Type::Pause, true}}},
      {SDL_WINDOWEVENT_RESTORED, {{Type::Pause, false}}},
      {SDL_WINDOWEVENT_RESTORED, {}},  // not minimised: nothing to resume
      {SDL_WINDOWEVENT_FOCUS_LOST, {{Type::Focus, false}}},
      {SDL_WINDOWEVENT_FOCUS_GAINED, {{Type::Focus, true}}},
      {SDL_WINDOWEVENT_CLOSE, {{Type::Pause, true}, {Type::Quit, false}}},
  };
  for (const auto& c : cases) {
    PushWindowEvent(c.event);
    std::vector<std::pair<Type, bool>> got;
    for (const auto& e : Poll()) got.emplace_back(e.type, e.flag);
    EXPECT_EQ(got, c.expected) << "window event " << int(c.event);
  }
  // The application-level quit after a close is not reported twice.
  SDL_Event quit{};
  // SDL itself sends this event when the last window is closed, so a real close brings both.
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_TRUE(Poll().empty());
}

TEST_F(SdlPlatformTest, MapsBackgroundNoticesPointerAndKeys) {
  Poll();
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&e);
  e.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&e);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = 100;
  press.button.y = 200;
  SDL_PushEvent(&press);
  SDL_Event right = press;
  right.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&right);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_z;
  key.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&key);
  SDL_Event f11 = key;
  f11.key.keysym.sym = SDLK_F11;  // handled by the window itself
  SDL_PushEvent(&f11);
  auto events = Poll();
  // Six events went in and four come out, in the order they were pushed: the right button and F11
  // yield nothing.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].type, Type::Pause);
  EXPECT_TRUE(events[0].flag);
  EXPECT_EQ(events[1].type, Type::Pause);
  EXPECT_FALSE(events[1].flag);
  EXPECT_EQ(events[2].type, Type::PointerDown);
  EXPECT_GT(events[2].x, 0);
  // Compares the ratio of the pushed 100 and 200 instead of fixed values, so the check also holds
  // where a window point covers several pixels.
  EXPECT_FLOAT_EQ(events[2].x * 2, events[2].y);  // window points to output pixels, same scale on both axes
  EXPECT_EQ(events[3].type, Type::KeyDown);
  EXPECT_EQ(events[3].key, SDLK_z);
  EXPECT_EQ(events[3].mods, KMOD_LCTRL);
}

TEST_F(SdlPlatformTest, MapsTheMouseWheelWithThePointer) {
  Poll();
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // The precise and the whole step differ on purpose: -2.5 in the result shows that the fraction
  // is kept.
  wheel.wheel.preciseY = -2.5f;  // towards the player
  wheel.wheel.y = -2;
  wheel.wheel.mouseX = 100;
  wheel.wheel.mouseY = 200;
  SDL_PushEvent(&wheel);
  SDL_Event touch = wheel;  // a touch screen's own scrolling arrives as touches
  // SDL marks wheel events that come from touch with this id; passing them on would scroll twice
  // for one gesture.
  touch.wheel.which = SDL_TOUCH_MOUSEID;
  SDL_PushEvent(&touch);
  auto events = Poll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, Type::Wheel);
  EXPECT_FLOAT_EQ(events[0].dy, -2.5f);
  EXPECT_FLOAT_EQ(events[0].dx, 0);
  EXPECT_GT(events[0].x, 0);
  EXPECT_FLOAT_EQ(events[0].x * 2, events[0].y);  // window points to output pixels, as the pointer
}

TEST_F(SdlPlatformTest, AWindowShrunkBelowItsMinimumGrowsBackToIt) {
  SDL_Window* window = platform->NativeWindow();
  Poll();
  // What a window manager that ignores the hint (or none at all) lets through.
  SDL_SetWindowMinimumSize(window, 1, 1);
  // With the minimum lowered to 1x1 SDL no longer clamps the request itself, so the platform has
  // to correct the size.
  SDL_SetWindowSize(window, 150, 200);
  auto events = Poll();
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, SdlPlatform::MIN_WIDTH);
  EXPECT_EQ(h, SdlPlatform::MIN_HEIGHT);
  events = Poll();  // the corrected size's own notice
  for (const auto& e : events) {
    if (e.type != Type::Resized) continue;
    EXPECT_GE(e.x, SdlPlatform::MIN_WIDTH);
    EXPECT_GE(e.y, SdlPlatform::MIN_HEIGHT);
  }
  // The minimum that the test lowered must be back as well, not just the size.
  int minW = 0, minH = 0;
  SDL_GetWindowMinimumSize(window, &minW, &minH);
  EXPECT_EQ(minW, SdlPlatform::MIN_WIDTH);
  EXPECT_EQ(minH, SdlPlatform::MIN_HEIGHT);
  // Too narrow only: the height it was given stays.
  SDL_SetWindowMinimumSize(window, 1, 1);
  // Each side is corrected by itself: 200 is below the minimum width, while 900 is above the
  // minimum height.
  SDL_SetWindowSize(window, 200, 900);
  Poll();
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, SdlPlatform::MIN_WIDTH);
  EXPECT_EQ(h, 900);
  // A size above the minimum is left alone and reported.
  SDL_SetWindowSize(window, 700, 500);
  events = Poll();
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 700);
  EXPECT_EQ(h, 500);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().type, Type::Resized);
}

TEST_F(SdlPlatformTest, DrawsAndScreenshotsTheFrame) {
  EXPECT_FALSE(platform->IsHeadless());
  Scene scene;
  Node& box = scene.CreateNode("Box");
  box.Rect().SetStretch();
  box.AddComponent<Image>().color = Color::Rgba(0xFF0000FF);
  platform->Render(scene);
  TestSupport::TempDir dir;
  EXPECT_TRUE(platform->Screenshot(dir.Path() / "window.png"));
  EXPECT_GT(std::filesystem::file_size(dir.Path() / "window.png"), 0u);
}

// The middle pixel of what the window shows now, read back from the renderer.
std::uint32_t MiddlePixel(SdlPlatform& platform) {
  SDL_Renderer* native = platform.GetRenderer().Native();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(native, &w, &h);
  const SDL_Rect one{w / 2, h / 2, 1, 1};
  std::uint32_t pixel = 0;
  // In this format a pixel reads as 0xRRGGBBAA, the same layout as the Color::Rgba constants, so
  // opaque red is 0xFF0000FF. If the read fails the pixel stays 0 and matches no expected colour.
  SDL_RenderReadPixels(native, &one, SDL_PIXELFORMAT_RGBA8888, &pixel, 4);
  return pixel;
}

TEST(SdlPlatformRenderer, ChoosesSoftwareWhereNoGraphicsDeviceIsThereOrWhereAsked) {
  const struct {
    RendererChoice choice;
    bool hasDevice;
    const char* hint;
    bool software;
  } cases[] = {
      {RendererChoice::Auto, true, nullptr, false},     {RendererChoice::Auto, false, nullptr, true},
      {RendererChoice::Auto, false, "", true},          {RendererChoice::Auto, false, "opengl", false},
      {RendererChoice::Auto, true, "software", true},   {RendererChoice::Gpu, false, nullptr, false},
      {RendererChoice::Software, true, "opengl", true}, {RendererChoice::Gpu, true, "software", false},
  };
  // An outright Software or Gpu choice beats both hint and device. Under Auto a named hint beats
  // the device check, so "opengl" avoids software even without a device; with a null hint the
  // device decides.
  for (const auto& c : cases) {
    EXPECT_EQ(DrawsInSoftware(c.choice, c.hasDevice, c.hint), c.software)
        << "choice " << int(c.choice) << ", device " << c.hasDevice << ", hint " << (c.hint ? c.hint : "none");
  }
}

TEST(SdlPlatformRenderer, FindsGraphicsDevicesUnderTheDeviceFolder) {
  TestSupport::TempDir dev;
  EXPECT_FALSE(HasGraphicsDevice(dev.Path()));
  EXPECT_FALSE(HasGraphicsDevice(dev.Path() / "missing"));
  std::filesystem::create_directories(dev / "dri/by-path");
  std::ofstream(dev / "dri/controlD64");  // neither a render nor a card node
  EXPECT_FALSE(HasGraphicsDevice(dev.Path()));
  struct {
    const char* node;
  } nodes[] = {{"dri/renderD128"}, {"dri/card0"}, {"nvidiactl"}};
  // A fresh folder for each node, so that a hit cannot come from the node before. The dri folder
  // is made every time because ofstream does not create folders. Empty plain files are enough: the
  // name is what counts.
  for (const auto& n : nodes) {
    TestSupport::TempDir one;
    std::filesystem::create_directories(one / "dri");
    std::ofstream(one / n.node);
    EXPECT_TRUE(HasGraphicsDevice(one.Path())) << n.node;
  }
}

TEST(SdlPlatformRenderer, DrawsInSoftwareIntoTheWindowAndFollowsItsSize) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  TestSupport::TempDir noDevices;
  std::string error;
  // The empty device folder leads to software drawing whatever devices the machine running the
  // test has.
  auto platform = CreateSdlPlatform({.width = 270, .height = 480, .deviceRoot = noDevices.Path()}, &error);
  ASSERT_NE(platform, nullptr) << error;
  EXPECT_TRUE(platform->IsSoftware());
  Scene scene;
  Node& box = scene.CreateNode("Box");
  box.Rect().SetStretch();
  box.AddComponent<Image>().color = Color::Rgba(0xFF0000FF);
  // Blue behind the red box, so a red middle pixel proves that the box was drawn and not just the
  // background.
  platform->background = Color::Rgba(0x0000FFFF);
  platform->Render(scene);
  EXPECT_EQ(MiddlePixel(*platform), 0xFF0000FFu);
  SDL_SetWindowSize(platform->NativeWindow(), 540, 960);
  std::vector<PlatformEvent> events;
  // Delivers the resize before the next frame is drawn.
  platform->PollEvents(events);
  platform->Render(scene);
  EXPECT_EQ(platform->Width(), 540);
  EXPECT_EQ(platform->Height(), 960);
  // The middle is now (270, 480), just outside the old 270x480 area, so red here shows that
  // drawing reaches the new size.
  EXPECT_EQ(MiddlePixel(*platform), 0xFF0000FFu);
}

TEST(SdlPlatformWithoutDisplay, ReportsWhy) {
  // SDL cannot start video with an unknown driver name, which stands in for a machine without a
  // display.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::string error;
  auto platform = CreateSdlPlatform({}, &error);
  EXPECT_EQ(platform, nullptr);
  EXPECT_NE(error.find("No display"), std::string::npos) << error;
  // The environment belongs to the whole process, so the working driver is put back for tests that
  // run later.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
}

}  // namespace
