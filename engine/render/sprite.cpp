#include "engine/render/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

#ifndef LUMIVAR_ART_BUILD_DIR
#define LUMIVAR_ART_BUILD_DIR ""
#endif

namespace Engine {

Sprite::Sprite(std::string name, SDL_Surface* surface, SliceBorder border) : name_(std::move(name)), border_(border) {
  if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    surface_ = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
  } else {
    surface_ = surface;
  }
  if (surface_) {
    opaque_ = true;
    for (int y = 0; y < surface_->h && opaque_; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
      for (int x = 0; x < surface_->w; ++x) {
        if (row[x * 4 + 3] != 255) {
          opaque_ = false;
          break;
        }
      }
    }
  }
}

Sprite::~Sprite() {
  if (surface_) SDL_FreeSurface(surface_);
}

int Sprite::Width() const { return surface_ ? surface_->w : 0; }
int Sprite::Height() const { return surface_ ? surface_->h : 0; }

SpritePtr Sprite::Load(const std::filesystem::path& file, SliceBorder border) {
  SDL_Surface* surface = IMG_Load(file.string().c_str());
  if (!surface) {
    Log::Error("Sprite {} could not be loaded: {}", file.string(), IMG_GetError());
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>(file.stem().string(), surface, border);
  if (!sprite->Surface()) return nullptr;
  return sprite;
}

SpritePtr Sprite::FromPixels(std::string name, int width, int height, const std::vector<std::uint32_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = rgba[static_cast<std::size_t>(y) * width + x];
      row[x * 4 + 0] = (p >> 24) & 0xFF;
      row[x * 4 + 1] = (p >> 16) & 0xFF;
      row[x * 4 + 2] = (p >> 8) & 0xFF;
      row[x * 4 + 3] = p & 0xFF;
    }
  }
  return std::make_shared<Sprite>(std::move(name), surface);
}

SpriteLibrary& SpriteLibrary::Shared() {
  static SpriteLibrary library;
  return library;
}

void SpriteLibrary::SetSearchPaths(std::vector<std::filesystem::path> folders) {
  folders_ = std::move(folders);
  missing_.clear();
  slicesRead_.clear();
}

std::vector<std::filesystem::path> SpriteLibrary::DefaultSearchPaths(const std::filesystem::path& assetsPath) {
  std::vector<std::filesystem::path> folders;
  std::error_code ec;
  // Installed layout: rasterised art sits in <assets>/art/png next to the sources.
  folders.push_back(assetsPath / "art" / "png");
  if (std::string built = LUMIVAR_ART_BUILD_DIR; !built.empty() && std::filesystem::is_directory(built, ec)) {
    folders.push_back(built);
  }
  folders.push_back(assetsPath / "art");
  return folders;
}

SpritePtr SpriteLibrary::Get(const std::string& name) {
  for (auto& [key, sprite] : loaded_) {
    if (key == name) return sprite;
  }
  if (folders_.empty()) folders_ = DefaultSearchPaths(std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets");
  std::error_code ec;
  for (const auto& folder : folders_) {
    auto file = folder / (name + ".png");
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    ReadSlices(folder);
    SliceBorder border;
    for (auto& [key, b] : borders_) {
      if (key == name) border = b;
    }
    if (auto sprite = Sprite::Load(file, border)) {
      loaded_.emplace_back(name, sprite);
      return sprite;
    }
  }
  if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) {
    missing_.push_back(name);
    Log::Error("Sprite \"{}\" not found", name);
  }
  return nullptr;
}

std::vector<std::pair<std::string, SliceBorder>> ParseSlices(const std::string& text, std::vector<int>* bad) {
  std::vector<std::pair<std::string, SliceBorder>> entries;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string name;
    if (!(fields >> name)) continue;
    SliceBorder b;
    std::string rest;
    if (!(fields >> b.left >> b.top >> b.right >> b.bottom) || (fields >> rest) || b.left < 0 || b.top < 0 ||
        b.right < 0 || b.bottom < 0) {
      if (bad) bad->push_back(number);
      continue;
    }
    entries.emplace_back(name, b);
  }
  return entries;
}

void SpriteLibrary::ReadSlices(const std::filesystem::path& folder) {
  if (std::find(slicesRead_.begin(), slicesRead_.end(), folder) != slicesRead_.end()) return;
  slicesRead_.push_back(folder);
  std::ifstream in(folder / "slices.txt");
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  std::vector<int> bad;
  for (auto& [name, border] : ParseSlices(text.str(), &bad)) {
    // Borders set in code win over the file's.
    if (std::none_of(borders_.begin(), borders_.end(), [&](const auto& e) { return e.first == name; })) {
      borders_.emplace_back(name, border);
    }
  }
  for (int line : bad) Log::Warning("{}: line {} is not \"name left top right bottom\"; skipped", (folder / "slices.txt").string(), line);
}

void SpriteLibrary::Add(SpritePtr sprite) {
  if (!sprite) return;
  for (auto& [key, existing] : loaded_) {
    if (key == sprite->Name()) {
      existing = std::move(sprite);
      return;
    }
  }
  loaded_.emplace_back(sprite->Name(), std::move(sprite));
}

void SpriteLibrary::SetBorder(const std::string& name, SliceBorder border) {
  auto known = std::find_if(borders_.begin(), borders_.end(), [&](const auto& entry) { return entry.first == name; });
  if (known != borders_.end()) {
    known->second = border;
  } else {
    borders_.emplace_back(name, border);
  }
  for (auto& [key, sprite] : loaded_) {
    if (key == name) sprite->SetBorder(border);
  }
}

void SpriteLibrary::Clear() {
  loaded_.clear();
  missing_.clear();
  slicesRead_.clear();
}

}  // namespace Engine
