/*
 * Draws frames in software into a memory surface and hands queued events to the loop. The SDL
 * renderer draws into the surface and the Renderer draws through it, so they are built in that
 * order and released in reverse. Render notes the scene even when it skips drawing, so that
 * Screenshot can draw it later.
 */
#include "engine/render/headless_platform.h"

#include <SDL.h>

#include <stdexcept>

#include "engine/render/canvas_element.h"
#include "engine/render/screenshot.h"

namespace Engine {

HeadlessPlatform::HeadlessPlatform(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) throw std::runtime_error(std::string("off-screen surface: ") + SDL_GetError());
  native_ = SDL_CreateSoftwareRenderer(surface_);
  if (!native_) {
    // The destructor does not run when the constructor throws, so the surface is freed here.
    SDL_FreeSurface(surface_);
    throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
  }
  renderer_ = std::make_unique<Renderer>(native_);
}

HeadlessPlatform::~HeadlessPlatform() {
  // Goes first because it destroys its textures, which belong to the SDL renderer.
  renderer_.reset();
  SDL_DestroyRenderer(native_);
  SDL_FreeSurface(surface_);
}

void HeadlessPlatform::PollEvents(std::vector<PlatformEvent>& out) {
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void HeadlessPlatform::InjectTap(float x, float y) {
  PlatformEvent down;
  down.type = PlatformEvent::Type::PointerDown;
  down.x = x;
  down.y = y;
  // Press and release share one position and reach the same PollEvents call, press first.
  PlatformEvent up = down;
  up.type = PlatformEvent::Type::PointerUp;
  Inject(down);
  Inject(up);
}

void HeadlessPlatform::Render(Scene& scene) {
  // Kept as a plain pointer: the scene must still exist when a later Screenshot draws it.
  lastScene_ = &scene;
  if (!drawEveryFrame) return;
  DrawCanvas(scene, *renderer_, background);
  SDL_RenderPresent(native_);
}

bool HeadlessPlatform::Screenshot(const std::filesystem::path& file) {
  if (!drawEveryFrame && lastScene_) {
    DrawCanvas(*lastScene_, *renderer_, background);
    SDL_RenderPresent(native_);
  }
  return SaveSurfacePng(surface_, file);
}

Color HeadlessPlatform::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  // The pitch is a row's length in bytes and may include padding, so rows are stepped in bytes
  // before pixels are indexed.
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  Uint8 r, g, b, a;
  SDL_GetRGBA(p, surface_->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::unique_ptr<HeadlessPlatform> CreateHeadlessPlatform(int width, int height) {
  return std::make_unique<HeadlessPlatform>(width, height);
}

}  // namespace Engine
