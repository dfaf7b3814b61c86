// Sprite: a picture the canvas draws, held as a CPU-side surface so that it can be loaded
// before any renderer exists and shared by every renderer (window and headless). Renderers
// upload it to a texture on first use. A sprite may carry 9-slice borders (pixels of the
// picture that keep their size when the sprite is stretched, for rounded panels).
//
// Pictures from files are decoded when first needed: loading reads only the file's size, so
// start-up decodes just what the first frame draws. Several sprites may share one picture
// (Alias): one set of pixels, one texture per renderer. A renderer that has uploaded a
// picture from a file lets its pixels go (ReleasePixels); they are decoded again should
// anything ask for them later. Decoding is thread safe, so a loader thread may decode ahead
// of the first draw; a draw never shows a picture half loaded, it waits for the decode.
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
  // The pixels, decoded now if they are not yet; nullptr when the file cannot be decoded.
  SDL_Surface* Surface() const;
  int Width() const;
  int Height() const;
  const SliceBorder& Border() const { return border_; }
  // Every pixel fully opaque (drawn without blending when untinted by transparency).
  bool Opaque() const;
  void SetBorder(SliceBorder border) { border_ = border; }

  // Another name for the same picture: no second copy of its pixels or textures.
  std::shared_ptr<Sprite> Alias(std::string name) const;
  // Pixels in memory now.
  bool Decoded() const;
  // Decodes now, ahead of its first draw (a loader thread's call), unless a renderer has
  // already uploaded and let go of the pixels; false when nothing was decoded.
  bool DecodeAhead() const;
  // Lets the decoded pixels go when the file can give them again (after a renderer uploaded
  // them); pictures made in code keep theirs.
  void ReleasePixels() const;
  // The same for every alias of one picture; renderers key their textures on it.
  std::weak_ptr<const void> PictureKey() const { return picture_; }
  const void* PictureId() const { return picture_.get(); }

  // A PNG is read lazily (its size now, its pixels on first use); other formats SDL_image
  // reads are decoded at once. nullptr with a logged error when the file cannot be read.
  static std::shared_ptr<Sprite> Load(const std::filesystem::path& file, SliceBorder border = {});
  // A sprite drawn in code: RGBA pixels, row-major, width × height.
  static std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height,
                                            const std::vector<std::uint32_t>& rgba);

  struct Picture;

 private:
  Sprite(std::string name, std::shared_ptr<Picture> picture, SliceBorder border);
  std::string name_;
  std::shared_ptr<Picture> picture_;
  SliceBorder border_;
};

// Width and height from a PNG file's header; nullopt when it is not a PNG.
std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file);

using SpritePtr = std::shared_ptr<Sprite>;

// Decodes the pictures on a few threads at once and returns when all are done (each picture
// once, however many of its sprites are listed).
void DecodeTogether(std::vector<SpritePtr> sprites);

// Finds sprites by name ("flask_glass" → <dir>/flask_glass.png) in a list of folders, first hit
// wins, and keeps each loaded once. A folder's slices.txt ("name left top right bottom" per
// line, '#' comments) gives 9-slice borders; a malformed line is logged and skipped. The art built from SVG sources
// lives in the build tree; the assets folder comes after it so that hand-made PNGs (if any) can still be found.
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

  // A window's start: decodes now, on threads of their own, the pictures `file` names (those
  // the last start's first frame drew), so that they are ready when the window has opened
  // rather than decoded after it. A missing or damaged list decodes nothing. From then on the
  // first frame's pictures are remembered there (RememberFirstFrame).
  void DecodeRememberedAhead(const std::filesystem::path& file);
  // The pictures a first frame drew; written to the remembered list by the loader thread when
  // they differ from what it held. Nothing happens without DecodeRememberedAhead.
  void RememberFirstFrame(const std::vector<SpritePtr>& sprites);
  // Decodes, on a thread of its own, every loaded picture not decoded yet, so that screens
  // shown later have their pictures ready. Started once the first frame is on screen; a
  // picture a frame needs first is decoded by that frame and skipped here.
  void DecodeInBackground();
  // Stops the loader thread after the picture it is decoding (waits for it).
  void StopBackgroundDecoding();
  // Waits until the loader thread has decoded everything it was given.
  void FinishBackgroundDecoding();
  SpriteLibrary();
  ~SpriteLibrary();
  SpriteLibrary(const SpriteLibrary&) = delete;
  SpriteLibrary& operator=(const SpriteLibrary&) = delete;

 private:
  struct Loader;
  std::unique_ptr<Loader> loader_;
  std::unique_ptr<Loader> ahead_;
  std::filesystem::path rememberedFile_;
  std::vector<std::string> remembered_;
  std::optional<std::vector<std::string>> toRemember_;
  // The file a name's picture comes from, or empty (no error logged).
  std::filesystem::path FileFor(const std::string& name);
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
