/*
 * Opens the SDL window with a hardware or software renderer, turns SDL's events into platform
 * events and presents scenes. The factory hands out a platform only once its renderer exists, and
 * the other methods use that renderer without checking. Rendering keeps a pointer to the scene,
 * which a later screenshot draws again, so the scene must still be alive then. Waiting leaves
 * events in SDL's queue for the next poll to collect.
 */
#include "engine/render/sdl_platform.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <system_error>

#include "engine/core/log.h"
#include "engine/render/canvas_element.h"
#include "engine/render/screenshot.h"
#include "engine/render/sprite.h"
#include "engine/scene/rect_transform.h"

namespace Engine {

namespace {

// A portrait window that takes most of the usable screen height.
void FitPortrait(int& width, int& height) {
  // These values stand when the display's bounds cannot be read: a height of 800 then gives a 720
  // high window.
  SDL_Rect usable{0, 0, 1280, 800};
  SDL_GetDisplayUsableBounds(0, &usable);
  const float aspect = RectTransform::CANVAS_WIDTH / RectTransform::CANVAS_HEIGHT;
  height = static_cast<int>(usable.h * 0.9f);
  width = static_cast<int>(height * aspect);
  // Height leads; a screen too narrow for the resulting width makes width lead instead, with the
  // aspect kept.
  if (width > usable.w * 0.9f) {
    width = static_cast<int>(usable.w * 0.9f);
    height = static_cast<int>(width / aspect);
  }
  // The minimum has the last word, even over the aspect and the 90% limit: a usable height of 500
  // gives 450, raised to 480.
  width = std::max(width, SdlPlatform::MIN_WIDTH);
  height = std::max(height, SdlPlatform::MIN_HEIGHT);
}

}  // namespace

bool HasGraphicsDevice(const std::filesystem::path& deviceRoot) {
#if defined(__linux__) && !defined(__ANDROID__)
  // Asks for read and write permission without opening the device.
  auto mayOpen = [](const std::filesystem::path& device) { return access(device.c_str(), R_OK | W_OK) == 0; };
  std::error_code ec;
  // With an error code passed in, a missing dri folder gives an empty loop instead of an
  // exception, and the check after it still runs.
  for (const auto& entry : std::filesystem::directory_iterator(deviceRoot / "dri", ec)) {
    const std::string name = entry.path().filename().string();
    if ((name.starts_with("renderD") || name.starts_with("card")) && mayOpen(entry.path())) return true;
  }
  return mayOpen(deviceRoot / "nvidiactl");
#else
  (void)deviceRoot;
  return true;
#endif
}

bool DrawsInSoftware(RendererChoice choice, bool hasGraphicsDevice, const char* driverHint) {
  switch (choice) {
    case RendererChoice::Software:
      return true;
    case RendererChoice::Gpu:
      return false;
    case RendererChoice::Auto:
      break;
  }
  // A named driver settles Auto whatever the device check found: "opengl" gives false even without
  // a device. A null or empty hint falls through to the device.
  if (driverHint && *driverHint) return std::string_view(driverHint) == "software";
  return !hasGraphicsDevice;
}

std::unique_ptr<SdlPlatform> CreateSdlPlatform(const SdlPlatformOptions& options, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<SdlPlatform> {
    if (error) *error = why;
    Log::Error("{}", why);
    return nullptr;
  };
  // On a phone the back button comes to the game (as SDLK_AC_BACK) rather than closing it.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return fail(std::string("No display available (") + SDL_GetError() + "); run with --headless");
  }
  // The constructor is private, so this friend calls new itself. From here on an early return
  // destroys the platform, whose destructor copes with a missing window or renderer and balances
  // the SDL_InitSubSystem above.
  std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
  int width = options.width, height = options.height;
  // One missing dimension discards the other too: 800x0 gets the fitted size. The display can be
  // queried only after the video subsystem is up.
  if (width <= 0 || height <= 0) FitPortrait(width, height);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  platform->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!platform->window_) return fail(std::string("The window could not be opened: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(platform->window_, SdlPlatform::MIN_WIDTH, SdlPlatform::MIN_HEIGHT);
  if (auto icon = SpriteLibrary::Shared().Get("app_icon")) SDL_SetWindowIcon(platform->window_, icon->Surface());

  const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  // An explicit choice skips the probe and counts as having a device, which also keeps the message
  // below to Auto.
  const bool hasDevice = options.renderer != RendererChoice::Auto || HasGraphicsDevice(options.deviceRoot);
  const bool software = DrawsInSoftware(options.renderer, hasDevice, SDL_GetHint(SDL_HINT_RENDER_DRIVER));
  if (software && !hasDevice) {
    Log::Info("No graphics device: drawing the window in software");
  }
  if (!software) {
    platform->native_ =
        SDL_CreateRenderer(platform->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync);
    if (!platform->native_) Log::Warning("No hardware renderer ({}); drawing in software", SDL_GetError());
  }
  // Reached both when software was chosen and when the hardware attempt failed; vsync is not
  // requested on this path.
  if (!platform->native_) {
    // Into the window's own memory: SDL would otherwise put a graphics-stack texture behind it,
    // the very cost drawing in software avoids. An SDL_FRAMEBUFFER_ACCELERATION set by the user wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    platform->native_ = SDL_CreateRenderer(platform->window_, -1, SDL_RENDERER_SOFTWARE);
    platform->software_ = true;
  }
  if (!platform->native_) return fail(std::string("No renderer for the window: ") + SDL_GetError());
  platform->renderer_ = std::make_unique<Renderer>(platform->native_);
  platform->wakeEvent_ = SDL_RegisterEvents(1);
  return platform;
}

// Also runs on a platform whose creation stopped halfway, hence the null checks.
SdlPlatform::~SdlPlatform() {
  SpriteLibrary::Shared().StopBackgroundDecoding();
  // The wrapper does not own the SDL renderer but holds textures made with it, so it goes first,
  // then the renderer, then the window it draws to.
  renderer_.reset();
  if (native_) SDL_DestroyRenderer(native_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlPlatform::Width() const { return renderer_->OutputWidth(); }
int SdlPlatform::Height() const { return renderer_->OutputHeight(); }

void SdlPlatform::ToggleFullscreen() {
  // The desktop flag includes the plain full-screen bit, so either mode counts as full and is
  // left.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlPlatform::Push(std::vector<PlatformEvent>& out, PlatformEvent::Type type, bool flag) const {
  PlatformEvent e;
  e.type = type;
  e.flag = flag;
  out.push_back(e);
}

// True tells PollEvents to drop the size event being handled. Only the short side grows: 200x600
// becomes 270x600. Full-screen and minimised windows are left alone.
bool SdlPlatform::EnforceMinimumSize() {
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return false;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w >= MIN_WIDTH && h >= MIN_HEIGHT) return false;
  Log::Info("Window of {}x{} is below its minimum; back to at least {}x{}", w, h, MIN_WIDTH, MIN_HEIGHT);
  SDL_SetWindowMinimumSize(window_, MIN_WIDTH, MIN_HEIGHT);
  SDL_SetWindowSize(window_, std::max(w, MIN_WIDTH), std::max(h, MIN_HEIGHT));
  return true;
}

void SdlPlatform::PollEvents(std::vector<PlatformEvent>& out) {
  // Mouse coordinates are window points; drawing is in output pixels (they differ on HiDPI).
  int windowW = 1, windowH = 1;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  // A window 540 points wide with 1080 output pixels gives 2, so a click at 100 is reported at
  // 200. The factors are taken once per call, and the max guards against dividing by zero.
  const float sx = static_cast<float>(Width()) / std::max(windowW, 1);
  const float sy = static_cast<float>(Height()) / std::max(windowH, 1);
  // SDL follows the closing of the last window with SDL_QUIT, so both cases may arrive for one
  // close; the flag lets a single Pause and Quit pair through.
  auto quit = [&] {
    if (quitSent_) return;
    quitSent_ = true;
    Push(out, PlatformEvent::Type::Pause, true);
    Push(out, PlatformEvent::Type::Quit);
  };
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    PlatformEvent e;
    switch (event.type) {
      case SDL_QUIT:
        quit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        Push(out, PlatformEvent::Type::Pause, true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        Push(out, PlatformEvent::Type::Pause, false);
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            quit();
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            Push(out, PlatformEvent::Type::Pause, true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            // Maximising a window that was not minimised also lands here and must not send a
            // resume.
            if (minimised_) Push(out, PlatformEvent::Type::Pause, false);
            minimised_ = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            Push(out, PlatformEvent::Type::Focus, true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            Push(out, PlatformEvent::Type::Focus, false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The size that follows the correction is reported by its own event.
            if (EnforceMinimumSize()) break;
            e.type = PlatformEvent::Type::Resized;
            e.x = static_cast<float>(Width());
            e.y = static_cast<float>(Height());
            out.push_back(e);
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL by default also reports touches as left-button mouse events, so taps take this path.
        if (event.button.button != SDL_BUTTON_LEFT) break;
        e.type = event.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::Type::PointerDown : PlatformEvent::Type::PointerUp;
        e.x = event.button.x * sx;
        e.y = event.button.y * sy;
        out.push_back(e);
        break;
      case SDL_MOUSEMOTION:
        e.type = PlatformEvent::Type::PointerMove;
        e.x = event.motion.x * sx;
        e.y = event.motion.y * sy;
        out.push_back(e);
        break;
      case SDL_MOUSEWHEEL:
        // As the system reports it: a player's natural-scrolling setting is already applied.
        if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
        e.type = PlatformEvent::Type::Wheel;
        e.x = static_cast<float>(event.wheel.mouseX) * sx;
        e.y = static_cast<float>(event.wheel.mouseY) * sy;
        // The precise fields keep the fractions of a step that smooth-scrolling devices send.
        e.dx = event.wheel.preciseX;
        e.dy = event.wheel.preciseY;
        out.push_back(e);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // F11 presses are kept from the game, and held-key repeats are swallowed so that holding
        // it toggles once. Its release still goes out as KeyUp.
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11) {
          if (!event.key.repeat) ToggleFullscreen();
          break;
        }
        e.type = event.type == SDL_KEYDOWN ? PlatformEvent::Type::KeyDown : PlatformEvent::Type::KeyUp;
        e.key = event.key.keysym.sym;
        e.mods = event.key.keysym.mod;
        out.push_back(e);
        break;
      default:
        break;
    }
  }
}

void SdlPlatform::WaitForEvents(double seconds) {
  // 0.25 becomes 250 ms; a negative wait becomes 0 and returns at once, and the one-hour cap keeps
  // the product within int.
  const int ms = static_cast<int>(std::clamp(seconds, 0.0, 3600.0) * 1000);
  // A null event pointer leaves what arrived in the queue, so the next PollEvents sees it.
  SDL_WaitEventTimeout(nullptr, ms);
}

void SdlPlatform::Wake() {
  // SDL_RegisterEvents returns the largest unsigned value when it has no event number left; 0
  // means none was registered.
  if (wakeEvent_ == 0 || wakeEvent_ == static_cast<std::uint32_t>(-1)) return;
  SDL_Event event{};
  event.type = wakeEvent_;
  // May be called from another thread, as SDL's queue takes its own lock. PollEvents drops this
  // event in its default case, so it ends a wait without reporting anything.
  SDL_PushEvent(&event);
}

void SdlPlatform::Render(Scene& scene) {
  // Straight into the window: a frame texture copied over it cost a fifth of a software frame.
  lastScene_ = &scene;
  DrawCanvas(scene, *renderer_, background);
  SDL_RenderPresent(native_);
  // Background decoding is started once, after the first present.
  if (!presentedOnce_) {
    presentedOnce_ = true;
    SpriteLibrary::Shared().DecodeInBackground();
  }
}

// Before the first Render there is no scene to redraw, and whatever the target holds is saved.
bool SdlPlatform::Screenshot(const std::filesystem::path& file) {
  // What was presented is gone from the back buffer: draw the same scene again, unpresented.
  if (lastScene_) DrawCanvas(*lastScene_, *renderer_, background);
  return SaveRendererPng(native_, file);
}

}  // namespace Engine
