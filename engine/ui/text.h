// Text: a label drawn with a TrueType face inside its node's rectangle: size (canvas units),
// colour, horizontal and vertical alignment, wrapping at the rectangle's width, and "<br>"
// line breaks (the line break the translations use). Glyphs are rendered at the window's
// pixel size, so text stays sharp at any window size; the rendered lines are cached until
// the text, face, size or width change.
#pragma once

#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/text_layout.h"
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

  void SetText(std::string value) { text = std::move(value); }
  void SetFont(FontPtr value) { font = std::move(value); }

  // The lines as drawn when one canvas unit is `pixelsPerUnit` window pixels.
  std::vector<std::string> LayoutLines(float pixelsPerUnit = 1) const;

  void DrawBegin(DrawContext& context) override;

 private:
  struct CacheKey {
    std::string text;
    const Font* font = nullptr;
    int pixelSize = 0;
    int wrapWidth = 0;
    TextAlign alignment = TextAlign::Center;
    float lineSpacing = 1;
    bool operator==(const CacheKey&) const = default;
  };
  std::vector<std::string> Layout(int pixelSize, float wrapWidthPixels) const;
  CacheKey cacheKey_;
  SpritePtr cached_;
};

}  // namespace Engine
