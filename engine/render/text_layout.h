// Text layout: splits a text into the lines a text box shows. "<br>" and '\n' force a break;
// with a positive width, lines wrap at spaces, and a single word wider than the box is broken
// between characters (never inside a UTF-8 sequence) unless `breakWords` is off, when it keeps
// a line of its own, wider than the box (so a fitting pass can see that it does not fit). Measuring is injected, so the
// rule is tested without fonts; RenderTextLines draws the lines with a real face.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/sprite.h"

namespace Engine {

enum class TextAlign { Left, Center, Right };

// Width in pixels of a piece of text.
using MeasureText = std::function<float(std::string_view)>;

std::vector<std::string> LayoutText(std::string_view text, float maxWidth, const MeasureText& measure,
                                    bool breakWords = true);

// The text as its lines read, every forced break ("<br>" or '\n') a '\n' (wrapping aside): what
// a player reads, for logs and checks.
std::string ReadableText(std::string_view text);

// Lines drawn white on transparent (the caller tints), aligned within the widest line, one
// line every `lineHeight` pixels (the face's own line skip when 0). nullptr for no text.
SpritePtr RenderTextLines(Font& font, int pixelSize, const std::vector<std::string>& lines, TextAlign align,
                          float lineHeight = 0);

// Pixel width of text in a face at a size (0 when the face is unusable).
float MeasureWithFont(Font& font, int pixelSize, std::string_view text);

}  // namespace Engine
