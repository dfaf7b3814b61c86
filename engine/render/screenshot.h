// Writing frames as PNG: the renderer's current target read back (window) or a surface as is
// (headless). The file is written next to its final name and renamed over it, so a reader
// never sees half a picture.
#pragma once

#include <filesystem>

struct SDL_Renderer;
struct SDL_Surface;

namespace Engine {

// False with a logged error on failure.
bool SaveSurfacePng(SDL_Surface* surface, const std::filesystem::path& file);
// Reads the renderer's current target (whole output) and saves it.
bool SaveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file);

}  // namespace Engine
