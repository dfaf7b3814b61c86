/*
 * Finds font files on disk, opens them through SDL_ttf when a size is first asked for and keeps
 * one handle per pixel size. The shared faces live in function-local statics, so callers of
 * Default and Display get the same objects and share their opened sizes. Creating a Font only
 * stores its path; the text engine starts in AtSize, and the handles are closed with the Font.
 */
#include "engine/render/font.h"

#include <SDL_ttf.h>

#include "engine/core/log.h"

namespace Engine {

bool EnsureTextEngine() {
  // The lambda runs once, so a failed start is remembered too: it is logged once and not tried
  // again.
  static const bool ready = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Error("Text engine could not start: {}", TTF_GetError());
    return false;
  }();
  return ready;
}

Font::Font(std::filesystem::path file) : file_(std::move(file)) {}

Font::~Font() {
  // Faces are closed only while the text engine runs; at process exit it may be gone.
  if (TTF_WasInit()) {
    for (auto& [size, face] : sizes_) TTF_CloseFont(face);
  }
}

TTF_Font* Font::AtSize(int pixelSize) {
  // Sizes of zero and below share the entry for size 1.
  pixelSize = std::max(pixelSize, 1);
  if (auto it = sizes_.find(pixelSize); it != sizes_.end()) return it->second;
  // One failed open stops attempts at further sizes; sizes opened earlier are still returned,
  // since the map is searched first.
  if (failed_ || !EnsureTextEngine()) return nullptr;
  TTF_Font* face = TTF_OpenFont(file_.string().c_str(), pixelSize);
  if (!face) {
    failed_ = true;
    Log::Error("Font {} could not be opened: {}", file_.string(), TTF_GetError());
    return nullptr;
  }
  TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
  sizes_[pixelSize] = face;
  return face;
}

std::shared_ptr<Font> Font::FromCandidates(const std::vector<std::filesystem::path>& candidates) {
  std::error_code ec;
  for (const auto& file : candidates) {
    // With the error code overload, a path that cannot be examined counts as no file instead of
    // throwing.
    if (std::filesystem::is_regular_file(file, ec)) return std::make_shared<Font>(file);
  }
  return nullptr;
}

std::vector<std::filesystem::path> Font::DefaultCandidates(bool bold) {
  const std::string name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  return {
    std::filesystem::path("/usr/share/fonts/truetype/dejavu") / name,
        std::filesystem::path("/usr/share/fonts/dejavu") / name, std::filesystem::path("/usr/share/fonts/TTF") / name,
        std::filesystem::path("/usr/local/share/fonts") / name, std::filesystem::path("/Library/Fonts") / name,
#if LUMIVAR_DEVELOPMENT
        std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets" / "fonts" / name,
#endif
  };
}

std::shared_ptr<Font> Font::Display() {
  static std::shared_ptr<Font> face = [] {
    const std::string name = "Comfortaa-Bold.ttf";
    auto found = FromCandidates({
        std::filesystem::path("/usr/share/fonts/truetype/comfortaa") / name,
        std::filesystem::path("/usr/share/fonts/comfortaa") / name,
        std::filesystem::path("/usr/share/fonts/TTF") / name,
        std::filesystem::path("/usr/local/share/fonts") / name,
        std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets" / "fonts" / name,
    });
    if (found) {
      // Set only on the face found here, so the bold fallback does not report itself as a display
      // face.
      found->display_ = true;
      return found;
    }
    Log::Warning("Display face {} not found; titles use the bold default face", name);
    return Default(true);
  }();
  return face;
}

bool Font::IsBold() const {
  const std::string stem = file_.stem().string();
  const std::string suffix = "-Bold";
  // The name must be longer than the suffix: "DejaVuSans-Bold" has 15 characters and is compared
  // from position 10, while a bare "-Bold" does not count.
  return stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::shared_ptr<Font> Font::BoldVariant() {
  // The font must be owned by a shared_ptr, or shared_from_this throws.
  if (IsBold()) return shared_from_this();
  if (bold_) return bold_;
  if (boldLookedUp_) return shared_from_this();
  // Set before the search, so a miss is remembered and the disk is not searched on each call.
  boldLookedUp_ = true;
  std::shared_ptr<Font> bold;
  const auto regular = Default(false);
  // Compared by identity: the shared default face takes its bold from the candidate list, which
  // may find it in another folder.
  if (regular && regular.get() == this) {
    bold = Default(true);
  } else {
    bold = FromCandidates({file_.parent_path() / (file_.stem().string() + "-Bold" + file_.extension().string())});
  }
  if (!bold) return shared_from_this();
  bold_ = bold;
  return bold;
}

std::shared_ptr<Font> Font::Default(bool bold) {
  static std::shared_ptr<Font> regular, heavy;
  auto& slot = bold ? heavy : regular;
  // Only a success is kept; after a miss the next call searches and logs again.
  if (!slot) {
    slot = FromCandidates(DefaultCandidates(bold));
    if (!slot) Log::Error("No default font found (DejaVu Sans); texts will not be drawn");
  }
  return slot;
}

}  // namespace Engine
