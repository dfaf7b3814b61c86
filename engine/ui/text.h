// Text: a label drawn with a TrueType face inside its node's rectangle: size (canvas units),
// colour, horizontal and vertical alignment, wrapping at the rectangle's width, and "<br>"
// line breaks (the line break the translations use). Glyphs are rendered at the window's
// pixel size, so text stays sharp at any window size; the rendered lines are cached until
// the text, face, size or box change.
//
// Fitting: with `bestFit` the text is drawn at the largest size from `fontSize` down to
// `minFontSize` at which it stays inside its rectangle — on one line when `wrap` is off, else
// wrapped at spaces without breaking a word — so a long translation shrinks instead of running
// over its neighbours. `Fit` tells what is drawn and whether it stays inside its box; a text
// that does not (even at its minimum size) is what the translation checks look for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "engine/scene/handle.h"
#include "engine/ui/graphic.h"

namespace Engine {

class Text : public Graphic {
 public:
  enum class VerticalAlign { Top, Middle, Bottom };

  Text();

  std::string text;
  FontPtr font;  // the default face unless a language sets its own
  float fontSize = 48;
  TextAlign alignment = TextAlign::Center;
  VerticalAlign verticalAlignment = VerticalAlign::Middle;
  bool wrap = true;
  float lineSpacing = 1;  // multiple of the face's line height
  bool bestFit = false;
  float minFontSize = 24;  // the smallest size fitting shrinks to (canvas units)
  // Texts read as one row (column captions): each is drawn at the largest size at which every
  // one of them fits, so they share one size and, in boxes of one height, one baseline.
  std::vector<Handle<Text>> sizeGroup;

  struct Fitted {
    int pixelSize = 0;  // the size drawn, in window pixels
    std::vector<std::string> lines;
    float width = 0, height = 0;  // extent of the lines in window pixels
    bool fits = true;             // inside the box, no word broken between characters
  };

  void SetText(std::string value) { text = std::move(value); }
  void SetFont(FontPtr value) { font = std::move(value); }

  // The size, lines and extent as drawn when one canvas unit is `pixelsPerUnit` window pixels
  // (with its size group, at the group's size).
  Fitted Fit(float pixelsPerUnit = 1) const;
  // The lines as drawn when one canvas unit is `pixelsPerUnit` window pixels.
  std::vector<std::string> LayoutLines(float pixelsPerUnit = 1) const { return Fit(pixelsPerUnit).lines; }

  void DrawBegin(DrawContext& context) override;

 private:
  struct CacheKey {
    std::string text;
    const Font* font = nullptr;
    int pixelSize = 0;
    int minPixelSize = 0;
    int boxWidth = 0, boxHeight = 0;
    bool wrap = true, bestFit = false;
    TextAlign alignment = TextAlign::Center;
    float lineSpacing = 1;
    int groupPixelSize = 0;  // the size group's limit, 0 when there is none
    bool operator==(const CacheKey&) const = default;
  };
  // The fit of this text alone, ignoring its size group.
  Fitted FitAlone(float pixelsPerUnit) const;
  // The largest pixel size at which every text of the size group fits; 0 without a group.
  int GroupPixelSize(float pixelsPerUnit) const;
  // FitAlone's size, as the size group asks for it.
  int GroupMemberSize(float pixelsPerUnit) const;
  struct MemberKey {
    std::string text;
    const Font* font = nullptr;
    float fontSize = 0, minFontSize = 0, boxWidth = 0, boxHeight = 0, pixelsPerUnit = 0;
    bool wrap = true, bestFit = false;
    float lineSpacing = 1;
    bool operator==(const MemberKey&) const = default;
  };
  mutable MemberKey memberKey_;
  mutable std::optional<int> memberSize_;
  // Lays out at one pixel size and measures the result against a box of `boxWidth` ×
  // `boxHeight` window pixels.
  Fitted Measure(int pixelSize, float boxWidth, float boxHeight, bool breakWords) const;
  CacheKey cacheKey_;
  SpritePtr cached_;
};

}  // namespace Engine
