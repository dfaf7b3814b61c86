// Sprite: a picture the canvas draws, held as a CPU-side surface so that it can be loaded
// before any renderer exists and shared by every renderer (window and headless). Renderers
// upload it to a texture on first use. A sprite may carry 9-slice borders (pixels of the
// picture that keep their size when the sprite is stretched, for rounded panels).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace Engine {

struct SliceBorder {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
};

class Sprite {
 public:
  // Takes ownership of the surface (converted to 32-bit RGBA).
  Sprite(std::string name, SDL_Surface* surface, SliceBorder border = {});
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  const std::string& Name() const { return name_; }
  SDL_Surface* Surface() const { return surface_; }
  int Width() const;
  int Height() const;
  const SliceBorder& Border() const { return border_; }
  // Every pixel fully opaque (drawn without blending when untinted by transparency).
  bool Opaque() const { return opaque_; }
  void SetBorder(SliceBorder border) { border_ = border; }

  // Loads a PNG (or any format SDL_image reads); nullptr with a logged error on failure.
  static std::shared_ptr<Sprite> Load(const std::filesystem::path& file, SliceBorder border = {});
  // A sprite drawn in code: RGBA pixels, row-major, width × height.
  static std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height, const std::vector<std::uint32_t>& rgba);

 private:
  std::string name_;
  SDL_Surface* surface_ = nullptr;
  SliceBorder border_;
  bool opaque_ = false;
};

using SpritePtr = std::shared_ptr<Sprite>;

// Finds sprites by name ("flask_glass" → <dir>/flask_glass.png) in a list of folders, first hit
// wins, and keeps each loaded once. A folder's slices.txt ("name left top right bottom" per
// line, '#' comments) gives 9-slice borders; a malformed line is logged and skipped. The art built from SVG sources lives in the build tree;
// the assets folder comes after it so that hand-made PNGs (if any) can still be found.
class SpriteLibrary {
 public:
  static SpriteLibrary& Shared();

  void SetSearchPaths(std::vector<std::filesystem::path> folders);
  const std::vector<std::filesystem::path>& SearchPaths() const { return folders_; }
  // The folders used when none were set: the build tree's rasterised art, then
  // <assets>/art (assets folder given by the caller).
  static std::vector<std::filesystem::path> DefaultSearchPaths(const std::filesystem::path& assetsPath);

  // Sprite by name; nullptr and one error line per missing name.
  SpritePtr Get(const std::string& name);
  // Registers a sprite made in code under its name (replaces an existing one).
  void Add(SpritePtr sprite);
  // 9-slice borders for a name, applied now and to later loads.
  void SetBorder(const std::string& name, SliceBorder border);
  void Clear();

 private:
  std::vector<std::filesystem::path> folders_;
  std::vector<std::pair<std::string, SpritePtr>> loaded_;
  std::vector<std::pair<std::string, SliceBorder>> borders_;
  std::vector<std::string> missing_;
  std::vector<std::filesystem::path> slicesRead_;
  void ReadSlices(const std::filesystem::path& folder);
};

// Parses a slices file's text into (name, border) pairs; bad lines are reported through
// `bad` (line number) and skipped.
std::vector<std::pair<std::string, SliceBorder>> ParseSlices(const std::string& text, std::vector<int>* bad = nullptr);

}  // namespace Engine
