/*
 * Loads pictures into shared, mostly lazily decoded surfaces and keeps them by name in a library.
 * A sprite is a name and a border over a shared Picture, whose mutex lets drawing code and
 * decoding threads meet on one picture while a single one of them decodes it. For a PNG, Get reads
 * just the header; the pixels follow through Surface, DecodeTogether or the library's Loader
 * threads. The library's own lists have no lock, so those threads work on copied sprite pointers
 * and must be joined before their Loader goes.
 */
#include "engine/render/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_set>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

#if !LUMIVAR_DEVELOPMENT || !defined(LUMIVAR_ART_BUILD_DIR)
#undef LUMIVAR_ART_BUILD_DIR
// DefaultSearchPaths uses the macro unconditionally, so it needs a definition in either kind of
// build.
#define LUMIVAR_ART_BUILD_DIR ""
#endif

namespace Engine {

// The state that aliases share. `file` is set before the picture is handed to anyone; the other
// fields are read and written under `mutex` once it is shared.
struct Sprite::Picture {
  std::filesystem::path file;  // empty: made in code, never released
  mutable std::mutex mutex;
  SDL_Surface* surface = nullptr;
  int width = 0, height = 0;
  // Empty until the first decode, then kept when the pixels are released, so that asking again
  // costs no second decode.
  std::optional<bool> opaque;
  // Stays set, so a file that cannot be decoded is tried and logged once; Width and Height then
  // give 0.
  bool failed = false;
  bool released = false;  // a renderer uploaded the pixels and let them go

  ~Picture() {
    if (surface) SDL_FreeSurface(surface);
  }

  // Takes the surface, in 32-bit RGBA, and notes whether it is opaque. Call with the lock held.
  void Adopt(SDL_Surface* loaded) {
    // Conversion makes a new surface, so the source is freed here even when the conversion fails
    // and leaves `surface` null.
    if (loaded && loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
      surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    } else {
      surface = loaded;
    }
    if (!surface) return;
    // The decoded size replaces the one taken from the file's header.
    width = surface->w;
    height = surface->h;
    if (opaque) return;
    bool all = true;
    for (int y = 0; y < surface->h && all; ++y) {
      // Rows are stepped by pitch because SDL may pad them. RGBA32 fixes the byte order in memory,
      // so alpha is the fourth byte of a pixel: for x = 2 it is row[11].
      const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
      for (int x = 0; x < surface->w; ++x) {
        if (row[x * 4 + 3] != 255) {
          all = false;
          break;
        }
      }
    }
    opaque = all;
  }

  // Decodes while holding the lock, so a second thread asking for the same picture waits and then
  // finds the surface ready. With `ahead`, a picture a renderer has already let go is left alone.
  SDL_Surface* Pixels(bool ahead = false) {
    std::lock_guard lock(mutex);
    // `released` is not cleared by a later decode, so loader threads pass such a picture over for
    // good, while an ordinary call still decodes it again.
    if (ahead && released) return nullptr;
    if (!surface && !failed && !file.empty()) {
      SDL_Surface* loaded = IMG_Load(file.string().c_str());
      if (!loaded) {
        failed = true;
        Log::Error("Sprite {} could not be decoded: {}", file.string(), IMG_GetError());
        return nullptr;
      }
      Adopt(loaded);
      // Decoding may work and the conversion to RGBA still fail, which counts as a failure too.
      failed = surface == nullptr;
    }
    return surface;
  }
};

// `file` stays empty here, which is what stops ReleasePixels from dropping pixels that could not
// be read back. No lock is needed for Adopt, as nobody else holds the picture yet.
Sprite::Sprite(std::string name, SDL_Surface* surface, SliceBorder border)
    : name_(std::move(name)), picture_(std::make_shared<Picture>()), border_(border) {
  picture_->Adopt(surface);
}

Sprite::Sprite(std::string name, std::shared_ptr<Picture> picture, SliceBorder border)
    : name_(std::move(name)), picture_(std::move(picture)), border_(border) {}

Sprite::~Sprite() = default;

SDL_Surface* Sprite::Surface() const { return picture_->Pixels(); }

// Before the decode this is the header's size, so layout can use it without loading pixels.
int Sprite::Width() const {
  std::lock_guard lock(picture_->mutex);
  return picture_->failed ? 0 : picture_->width;
}

int Sprite::Height() const {
  std::lock_guard lock(picture_->mutex);
  return picture_->failed ? 0 : picture_->height;
}

// The first lock has to end before Pixels is called: Pixels takes the same mutex, which is not
// recursive. A picture that fails to decode counts as not opaque.
bool Sprite::Opaque() const {
  {
    std::lock_guard lock(picture_->mutex);
    if (picture_->opaque) return *picture_->opaque;
  }
  picture_->Pixels();
  std::lock_guard lock(picture_->mutex);
  return picture_->opaque.value_or(false);
}

std::shared_ptr<Sprite> Sprite::Alias(std::string name) const {
  // The constructor taking a picture is private, out of make_shared's reach, hence the plain new.
  // The border is copied, so a later SetBorder on one name leaves the other alone.
  return std::shared_ptr<Sprite>(new Sprite(std::move(name), picture_, border_));
}

bool Sprite::Decoded() const {
  std::lock_guard lock(picture_->mutex);
  return picture_->surface != nullptr;
}

bool Sprite::DecodeAhead() const { return picture_->Pixels(true) != nullptr; }

// Frees the surface itself, so a pointer obtained earlier from Surface() must not be used after
// this call.
void Sprite::ReleasePixels() const {
  std::lock_guard lock(picture_->mutex);
  if (picture_->file.empty() || !picture_->surface) return;
  SDL_FreeSurface(picture_->surface);
  picture_->surface = nullptr;
  picture_->released = true;
}

std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file) {
  // Signature (8 bytes), then the IHDR chunk: length (4), "IHDR", width and height big-endian.
  unsigned char header[24];
  std::ifstream in(file, std::ios::binary);
  // A file shorter than 24 bytes fails the read and counts as no PNG.
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(header, SIGNATURE, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) return std::nullopt;
  // Joins four bytes, highest first: 0, 0, 1, 44 give 256 + 44 = 300.
  auto big = [&](int at) {
    return (std::uint32_t{header[at]} << 24) | (std::uint32_t{header[at + 1]} << 16) |
           (std::uint32_t{header[at + 2]} << 8) | std::uint32_t{header[at + 3]};
  };
  const std::uint32_t width = big(16), height = big(20);
  // The format's own limit; anything larger is a damaged file.
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
  return std::pair<int, int>(static_cast<int>(width), static_cast<int>(height));
}

// With a readable PNG header only the path and size are stored, so a file damaged further on still
// yields a sprite here and fails at its first decode. Anything else is decoded now and can return
// nullptr at once.
SpritePtr Sprite::Load(const std::filesystem::path& file, SliceBorder border) {
  if (auto size = PngSize(file)) {
    auto picture = std::make_shared<Picture>();
    picture->file = file;
    picture->width = size->first;
    picture->height = size->second;
    return std::shared_ptr<Sprite>(new Sprite(file.stem().string(), std::move(picture), border));
  }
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
  // Widening before the multiplication keeps the product out of int range limits.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < width; ++x) {
      // Red sits in the top byte and alpha in the lowest: 0xFF800040 becomes the bytes FF, 80, 00,
      // 40.
      std::uint32_t p = rgba[static_cast<std::size_t>(y) * width + x];
      row[x * 4 + 0] = (p >> 24) & 0xFF;
      row[x * 4 + 1] = (p >> 16) & 0xFF;
      row[x * 4 + 2] = (p >> 8) & 0xFF;
      row[x * 4 + 3] = p & 0xFF;
    }
  }
  return std::make_shared<Sprite>(std::move(name), surface);
}

namespace {
// SDL_image sets its decoders up on first use; done once here before threads decode.
void PrepareDecoders() { IMG_Init(IMG_INIT_PNG); }
}  // namespace

void DecodeTogether(std::vector<SpritePtr> sprites) {
  std::unordered_set<const void*> seen;
  // Filtering by PictureId keeps two aliases from occupying two threads, one of which would just
  // wait on the other's lock.
  std::erase_if(sprites,
                [&seen](const SpritePtr& s) { return !s || s->Decoded() || !seen.insert(s->PictureId()).second; });
  // hardware_concurrency may return 0, hence the floor of 1. With 16 hardware threads and 3
  // sprites there are 3 workers; with 20 sprites, 8.
  const std::size_t workers =
      std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 8u, sprites.size()});
  if (sprites.empty()) return;
  PrepareDecoders();
  // Each increment hands an index to one thread, so no picture is taken twice and a slow one does
  // not hold up the rest.
  std::atomic<std::size_t> next{0};
  auto decode = [&sprites, &next] {
    for (std::size_t i = next++; i < sprites.size(); i = next++) sprites[i]->Surface();
  };
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread is a worker as well. The lambda may refer to locals
  // since every thread is joined before returning.
  for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(decode);
  decode();
  for (auto& thread : threads) thread.join();
}

// The threads hold the address of `stop`, so a Loader must be joined before it is destroyed.
struct SpriteLibrary::Loader {
  std::vector<std::thread> threads;
  std::atomic<bool> stop{false};
  void Join() {
    for (auto& thread : threads)
      if (thread.joinable()) thread.join();
  }
};

namespace {

// The remembered list is a cache in the data folder: small, and only plain picture names.
constexpr std::uintmax_t MAX_REMEMBERED_BYTES = 64 * 1024;
constexpr std::size_t MAX_REMEMBERED_NAMES = 256;

// Letters, digits, '_' and '-' only: with no dot or slash, a line of the list cannot lead out of
// the search folders.
bool IsPictureName(const std::string& name) {
  return !name.empty() && name.size() <= 128 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::string JoinLines(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += name + "\n";
  return text;
}

}  // namespace

SpriteLibrary::SpriteLibrary() = default;
SpriteLibrary::~SpriteLibrary() { StopBackgroundDecoding(); }

std::filesystem::path SpriteLibrary::FileFor(const std::string& name) {
  if (folders_.empty()) folders_ = DefaultSearchPaths(BundledAssetsFolder());
  // The error_code overload makes an unreadable folder count as a miss instead of throwing.
  std::error_code ec;
  for (const auto& folder : folders_) {
    auto file = folder / (name + ".png");
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return {};
}

void SpriteLibrary::DecodeRememberedAhead(const std::filesystem::path& file) {
  // Stored before the early returns, so that a first start without a list can still write one
  // later.
  rememberedFile_ = file;
  remembered_.clear();
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > MAX_REMEMBERED_BYTES) return;
  std::ifstream in(file);
  std::vector<SpritePtr> sprites;
  for (std::string name; std::getline(in, name) && remembered_.size() < MAX_REMEMBERED_NAMES;) {
    // A damaged list only costs a slower start: nothing in it is trusted but plain names.
    if (!IsPictureName(name) || FileFor(name).empty()) continue;
    // Holds just the names that passed, and is what RememberFirstFrame compares with. Checking
    // FileFor first also spares a vanished picture the error line Get would log.
    remembered_.push_back(name);
    if (auto sprite = Get(name); sprite && !sprite->Decoded()) sprites.push_back(sprite);
  }
  if (sprites.empty()) return;
  PrepareDecoders();
  ahead_ = std::make_unique<Loader>();
  // The counter and the list are owned jointly by the threads, because this function returns while
  // they are still running.
  auto next = std::make_shared<std::atomic<std::size_t>>(0);
  auto shared = std::make_shared<const std::vector<SpritePtr>>(std::move(sprites));
  const std::size_t workers =
      std::min<std::size_t>({std::max(1u, std::thread::hardware_concurrency()), 4u, shared->size()});
  for (std::size_t i = 0; i < workers; ++i) {
    ahead_->threads.emplace_back([shared, next, stop = &ahead_->stop] {
      // `stop` is looked at between pictures, so a decode under way is finished first.
      for (std::size_t at = (*next)++; at < shared->size() && !stop->load(); at = (*next)++)
        (*shared)[at]->DecodeAhead();
    });
  }
}

// Collects names in drawing order without repeats. Order counts in the final comparison, so the
// same pictures drawn in another order are a change. Nothing is written here; DecodeInBackground
// takes over toRemember_.
void SpriteLibrary::RememberFirstFrame(const std::vector<SpritePtr>& sprites) {
  if (rememberedFile_.empty()) return;
  std::vector<std::string> names;
  for (const auto& sprite : sprites) {
    if (!sprite) continue;
    // The library's name for the picture (an alias draws its picture under another name).
    for (const auto& [key, known] : loaded_) {
      if (known && known->PictureId() == sprite->PictureId() && IsPictureName(key) && !FileFor(key).empty()) {
        if (std::find(names.begin(), names.end(), key) == names.end()) names.push_back(key);
        break;
      }
    }
  }
  // Cut to the limit used for reading: a list of 300 names would come back as 256 and differ at
  // every start.
  if (names.size() > MAX_REMEMBERED_NAMES) names.resize(MAX_REMEMBERED_NAMES);
  if (names != remembered_) toRemember_ = std::move(names);
}

void SpriteLibrary::DecodeInBackground() {
  // A loader whose thread has finished still counts; Finish or Stop must reset it before another
  // run can begin.
  if (loader_) return;
  std::vector<SpritePtr> pending;
  for (const auto& [name, sprite] : loaded_) {
    if (sprite && !sprite->Decoded()) pending.push_back(sprite);
  }
  PrepareDecoders();
  loader_ = std::make_unique<Loader>();
  std::optional<std::string> remember;
  if (toRemember_) {
    remember = JoinLines(*toRemember_);
    remembered_ = std::move(*toRemember_);
    toRemember_.reset();
  }
  loader_->threads.emplace_back(
      [pending = std::move(pending), stop = &loader_->stop, remember = std::move(remember), file = rememberedFile_] {
        // Written before the first look at `stop`, so stopping early does not lose the list.
        if (remember && !WriteFileAtomically(file, *remember)) {
          Log::Warning("The first frame's pictures could not be remembered in {}", file.string());
        }
        for (const auto& sprite : pending) {
          if (stop->load()) return;
          sprite->DecodeAhead();
        }
      });
}

void SpriteLibrary::StopBackgroundDecoding() {
  // Both flags are raised before either group is joined, so the two wind down at the same time.
  if (loader_) loader_->stop.store(true);
  if (ahead_) ahead_->stop.store(true);
  FinishBackgroundDecoding();
}

// Without the stop flags this waits for all the queued pictures. Resetting loader_ is what allows
// DecodeInBackground to start again.
void SpriteLibrary::FinishBackgroundDecoding() {
  if (ahead_) ahead_->Join();
  ahead_.reset();
  if (!loader_) return;
  loader_->Join();
  loader_.reset();
}

SpriteLibrary& SpriteLibrary::Shared() {
  static SpriteLibrary library;
  return library;
}

void SpriteLibrary::SetSearchPaths(std::vector<std::filesystem::path> folders) {
  folders_ = std::move(folders);
  // What was missing and which slices were read depend on the folders, so both are forgotten.
  // Sprites already loaded stay as they are.
  missing_.clear();
  slicesRead_.clear();
}

std::vector<std::filesystem::path> SpriteLibrary::DefaultSearchPaths(const std::filesystem::path& assetsPath) {
  std::vector<std::filesystem::path> folders;
  std::error_code ec;
  // Installed (and staged) layout: rasterised art sits in <assets>/art/png.
  folders.push_back(assetsPath / "art" / "png");
  // Development builds: the build tree's art for an assets folder in the source tree.
  if (std::string built = LUMIVAR_ART_BUILD_DIR; !built.empty() && std::filesystem::is_directory(built, ec)) {
    folders.push_back(built);
  }
  folders.push_back(assetsPath / "art");
  return folders;
}

// Loaded names come first, so a sprite given to Add wins over a file of the same name. A file that
// fails to load does not end the search; the next folder is tried.
SpritePtr SpriteLibrary::Get(const std::string& name) {
  for (auto& [key, sprite] : loaded_) {
    if (key == name) return sprite;
  }
  if (folders_.empty()) folders_ = DefaultSearchPaths(BundledAssetsFolder());
  std::error_code ec;
  for (const auto& folder : folders_) {
    auto file = folder / (name + ".png");
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    // Must precede the border lookup, which otherwise would miss this folder's entries.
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
  // The list limits only the logging; the folders are searched on each call, so a file that
  // appears later is found.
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
    // Counts blank and comment lines too, so that a reported number matches the file.
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string name;
    if (!(fields >> name)) continue;
    SliceBorder b;
    std::string rest;
    // Reading into `rest` must fail, as success means a fifth value: "panel 8 8 8 8" is accepted,
    // while "panel 8 8 8" and "panel 8 8 8 8 9" are reported.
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
  // Marked before opening, so a folder without slices.txt is not probed again.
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
  for (int line : bad)
    Log::Warning("{}: line {} is not \"name left top right bottom\"; skipped", (folder / "slices.txt").string(), line);
}

void SpriteLibrary::Add(SpritePtr sprite) {
  if (!sprite) return;
  for (auto& [key, existing] : loaded_) {
    if (key == sprite->Name()) {
      // Only the library's pointer changes; whoever holds the old sprite keeps it.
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
    // Kept even when no such sprite is loaded, for Get to find later.
    borders_.emplace_back(name, border);
  }
  for (auto& [key, sprite] : loaded_) {
    if (key == name) sprite->SetBorder(border);
  }
}

void SpriteLibrary::Clear() {
  // Threads are joined before the lists go. Borders and search folders survive, so later loads
  // still get the borders set in code.
  StopBackgroundDecoding();
  loaded_.clear();
  missing_.clear();
  slicesRead_.clear();
}

}  // namespace Engine
