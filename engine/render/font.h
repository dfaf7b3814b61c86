// Font: a TrueType face at the pixel sizes asked for (SDL2_ttf), found by file. The default
// face is the system's DejaVu Sans, looked up at run time through a list of usual places, so
// the game runs where fonts live elsewhere; every language can name its own face. The display
// face (rounded Comfortaa Bold, for titles and buttons) covers Latin, Latin Extended and
// Cyrillic; a language's own face never replaces it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

class Font : public std::enable_shared_from_this<Font> {
 public:
  explicit Font(std::filesystem::path file);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::filesystem::path& File() const { return file_; }
  // A face whose file is named "<family>-Bold.ttf".
  bool IsBold() const;
  // The bold face of this family ("<family>-Bold.ttf" beside this file), itself when this is
  // bold or the family has none; found once.
  std::shared_ptr<Font> BoldVariant();
  // The face at a pixel size (opened once per size); nullptr with a logged error when the
  // file cannot be read.
  TTF_Font* AtSize(int pixelSize);

  // First existing file of `candidates`, else nullptr.
  static std::shared_ptr<Font> FromCandidates(const std::vector<std::filesystem::path>& candidates);
  // DejaVu Sans (regular or bold) from the usual system folders, then assets/fonts.
  static std::shared_ptr<Font> Default(bool bold = false);
  static std::vector<std::filesystem::path> DefaultCandidates(bool bold);
  // The display face; the bold default face (with a logged warning) where it is missing.
  static std::shared_ptr<Font> Display();
  bool IsDisplay() const { return display_; }

 private:
  std::filesystem::path file_;
  std::map<int, TTF_Font*> sizes_;
  bool failed_ = false;
  bool display_ = false;
  std::shared_ptr<Font> bold_;  // never this font itself, so no cycle
  bool boldLookedUp_ = false;
};

using FontPtr = std::shared_ptr<Font>;

// SDL2_ttf started once for the process (idempotent; true when usable).
bool EnsureTextEngine();

}  // namespace Engine
