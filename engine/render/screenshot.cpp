/*
 * Turns pixels into a PNG on disk. The renderer path copies the current target into a temporary
 * surface and hands it to the surface path, which encodes it and moves it into place; a failed
 * step is logged and comes back as false.
 */
#include "engine/render/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"

namespace Engine {

bool SaveSurfacePng(SDL_Surface* surface, const std::filesystem::path& file) {
  if (!surface) {
    Log::Error("Screenshot {}: no frame to save", file.string());
    return false;
  }
  // The result is not looked at here: if the folder could not be made, the save below fails and
  // reports it.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path partial = file.string() + ".partial";
  if (IMG_SavePNG(surface, partial.string().c_str()) != 0) {
    Log::Error("Screenshot {} could not be written: {}", file.string(), IMG_GetError());
    std::filesystem::remove(partial, ec);
    return false;
  }
  // A failed rename takes the partial file with it, so no "shot.png.partial" is left beside
  // "shot.png".
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    Log::Error("Screenshot {} could not be written: {}", file.string(), ec.message());
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

bool SaveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    Log::Error("Screenshot {}: no output ({})", file.string(), SDL_GetError());
    return false;
  }
  // With a texture as target, its size replaces the window's, since that is what gets read back.
  if (SDL_Texture* target = SDL_GetRenderTarget(renderer)) SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    Log::Error("Screenshot {}: {}", file.string(), SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
  if (!ok) Log::Error("Screenshot {}: frame could not be read: {}", file.string(), SDL_GetError());
  // A failed read skips the save, but the surface is freed either way.
  ok = ok && SaveSurfacePng(surface, file);
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace Engine
