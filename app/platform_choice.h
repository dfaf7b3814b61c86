// Which window system the binary runs on: the headless one when asked, else a real window
// when a display is there. No display is an ordinary situation (a server, a container), so it
// is reported as a reason with the way out, not as a crash.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/platform.h"

namespace Lumivar {

struct PlatformRequest {
  bool headless = false;
  int headlessWidth = 540, headlessHeight = 960;  // half the canvas: quick to draw, same layout
  Engine::RendererChoice renderer = Engine::RendererChoice::Auto;
  std::function<std::optional<std::string>(const char*)> getEnv;  // default: the process environment
};

struct PlatformChoice {
  std::unique_ptr<Engine::IPlatform> platform;
  std::string error;  // why there is none
};

PlatformChoice ChoosePlatform(const PlatformRequest& request);

}  // namespace Lumivar
