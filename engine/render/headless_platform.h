// HeadlessPlatform: the platform without a window or sound card. The canvas is drawn in
// software into an off-screen surface of a fixed size — the same drawing code as the window —
// so screenshots and pixel checks work on machines without a display. Events are injected by
// tests and the automation mode.
#pragma once

#include <deque>
#include <memory>

#include "engine/render/color.h"
#include "engine/render/platform.h"
#include "engine/render/renderer.h"

struct SDL_Surface;

namespace Engine {

class HeadlessPlatform final : public IPlatform {
 public:
  HeadlessPlatform(int width, int height);
  ~HeadlessPlatform() override;

  bool IsHeadless() const override { return true; }
  void PollEvents(std::vector<PlatformEvent>& out) override;
  void Render(Scene& scene) override;
  bool Screenshot(const std::filesystem::path& file) override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }

  // Queued for the next PollEvents.
  void Inject(const PlatformEvent& event) { pending_.push_back(event); }
  // A press and release at a window pixel.
  void InjectTap(float x, float y);

  // Colour of a pixel of the last frame (clear when outside).
  Color PixelAt(int x, int y) const;
  Renderer& GetRenderer() { return *renderer_; }
  SDL_Surface* Surface() const { return surface_; }

  Color background = Color::Rgba(0x101426FF);
  // Off: frames are drawn only when a screenshot asks for one (long headless runs that look
  // at nothing skip the software drawing).
  bool drawEveryFrame = true;

 private:
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* native_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::deque<PlatformEvent> pending_;
  Scene* lastScene_ = nullptr;
};

std::unique_ptr<HeadlessPlatform> CreateHeadlessPlatform(int width, int height);

}  // namespace Engine
