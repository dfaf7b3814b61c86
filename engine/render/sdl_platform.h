// SdlPlatform: the real window. Opens at a portrait size that fits the screen (or the size
// asked for), resizable, keeping the canvas's portrait aspect by letterboxing; F11 toggles
// full screen. Draws with the graphics card, or in software straight into the window's own
// memory where there is no card (a screenshot draws the last scene again and reads it back).
// Once the first frame is on screen, the pictures no frame has drawn yet decode on a loader
// thread. WaitForEvents sleeps in SDL's event queue; Wake posts an event to it.
//
// Events it reports: closing the window → Pause(true) then Quit; minimising → Pause(true),
// restoring → Pause(false); focus gained / lost; the system's background / foreground
// notices → Pause(true) / Pause(false); mouse and touch as pointer events in output pixels;
// the mouse wheel; keys; size changes.
//
// The window never gets smaller than MIN_WIDTH × MIN_HEIGHT points: the minimum is a hint to
// the window manager, and a size below it that still arrives (no window manager, one that
// ignores hints, another program resizing the window) is undone at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/color.h"
#include "engine/render/platform.h"
#include "engine/render/renderer.h"

struct SDL_Window;

namespace Engine {

struct SdlPlatformOptions {
  std::string title = "Lumivar";
  int width = 0, height = 0;  // 0: portrait size fitting the screen
  bool fullscreen = false;
  bool vsync = false;
  RendererChoice renderer = RendererChoice::Auto;
  std::filesystem::path deviceRoot = "/dev";  // where Auto looks for graphics devices
};

// Whether a graphics card's driver could be opened: on Linux a render or card node under
// deviceRoot/dri, or the vendor driver's own device, that this user may open; assumed elsewhere.
bool HasGraphicsDevice(const std::filesystem::path& deviceRoot);
// What a choice comes to: software when asked, or for Auto without a graphics device. A render
// driver named in SDL's hint (SDL_RENDER_DRIVER) is the user's choice and wins over Auto.
bool DrawsInSoftware(RendererChoice choice, bool hasGraphicsDevice, const char* driverHint);

class SdlPlatform final : public IPlatform {
 public:
  // Half the canvas's shortest readable size: below it the texts cannot be read.
  static constexpr int MIN_WIDTH = 270, MIN_HEIGHT = 480;

  ~SdlPlatform() override;

  bool IsHeadless() const override { return false; }
  void PollEvents(std::vector<PlatformEvent>& out) override;
  void Render(Scene& scene) override;
  bool Screenshot(const std::filesystem::path& file) override;
  int Width() const override;
  int Height() const override;
  void WaitForEvents(double seconds) override;
  void Wake() override;

  void ToggleFullscreen();
  bool IsSoftware() const { return software_; }
  Renderer& GetRenderer() { return *renderer_; }
  SDL_Window* NativeWindow() const { return window_; }

  Color background = Color::Rgba(0x101426FF);

 private:
  friend std::unique_ptr<SdlPlatform> CreateSdlPlatform(const SdlPlatformOptions&, std::string*);
  SdlPlatform() = default;
  void Push(std::vector<PlatformEvent>& out, PlatformEvent::Type type, bool flag = false) const;
  // Grows a window that was made smaller than the minimum back to it; true when it did.
  bool EnforceMinimumSize();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* native_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  Scene* lastScene_ = nullptr;
  std::uint32_t wakeEvent_ = 0;
  bool presentedOnce_ = false;
  bool software_ = false;
  bool minimised_ = false;
  bool quitSent_ = false;
};

// nullptr and a reason in `error` when no window can be opened (no display, no video driver).
std::unique_ptr<SdlPlatform> CreateSdlPlatform(const SdlPlatformOptions& options, std::string* error = nullptr);

}  // namespace Engine
