/*
 * Creates the headless platform on request without looking at the environment; otherwise tests for
 * a display, opens an SDL window and then verifies which video driver SDL really took. Each
 * failing path returns a null platform with the error filled in.
 */
#include "app/platform_choice.h"

#include <SDL2/SDL.h>

#include <string_view>

#include "engine/core/paths.h"
#include "engine/render/headless_platform.h"
#include "engine/render/sdl_platform.h"

namespace Lumivar {

PlatformChoice ChoosePlatform(const PlatformRequest& request) {
  PlatformChoice choice;
  if (request.headless) {
    choice.platform = Engine::CreateHeadlessPlatform(request.headlessWidth, request.headlessHeight);
    return choice;
  }
  auto env = request.getEnv ? request.getEnv : Engine::GetEnvironment;
  if (!env("DISPLAY") && !env("WAYLAND_DISPLAY")) {
    choice.error = "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set).";
    return choice;
  }
  std::string reason;
  Engine::SdlPlatformOptions window;
  window.renderer = request.renderer;
  choice.platform = Engine::CreateSdlPlatform(window, &reason);
  if (!choice.platform) {
    choice.error = "Could not open a window: " + (reason.empty() ? std::string("unknown reason") : reason);
    return choice;
  }
  // With an unreachable display SDL falls back to its invisible drivers; that is no window.
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL returns null when no video driver is initialised, and a string_view must not be built from
  // null.
  std::string_view name = driver ? driver : "";
  // With SDL_VIDEODRIVER set, an invisible driver counts as chosen on purpose and is kept.
  if ((name == "offscreen" || name == "dummy") && !env("SDL_VIDEODRIVER")) {
    choice.platform.reset();
    choice.error = "No display could be reached (only an invisible video driver is available).";
  }
  return choice;
}

}  // namespace Lumivar
