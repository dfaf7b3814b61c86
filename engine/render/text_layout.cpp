/*
 * Turns a text into lines that fit a width and draws such lines into one sprite. SplitHard cuts at
 * forced breaks first, then LayoutText wraps each piece at spaces by asking the injected measure
 * function, and BreakWord cuts a word that is too wide by itself. RenderTextLines does no wrapping
 * of its own: it takes finished lines, so they should be measured with the same font and size it
 * is given.
 */
#include "engine/render/text_layout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Hard lines: the text cut at every "<br>" and '\n'.
std::vector<std::string_view> SplitHard(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Near the end compare sees fewer than four characters, which cannot equal "<br>", so no
    // bounds check is needed.
    if (text.compare(i, 4, "<br>") == 0) {
      parts.push_back(text.substr(start, i - start));
      i += 4;
      start = i;
    } else if (text[i] == '\n') {
      parts.push_back(text.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  // Pushed even when empty, so "a\n" gives "a" and "", and an empty text gives one empty line.
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::string ReadableText(std::string_view text) {
  std::string lines;
  lines.reserve(text.size());
  const auto parts = SplitHard(text);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) lines += '\n';
    lines += parts[i];
  }
  return lines;
}

namespace {

// Reads the sequence length from the lead byte's top bits: 0xC3 >> 5 is 6, so two bytes.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;  // stray continuation byte: step over it alone
}

// Breaks one word that does not fit into pieces that do (at least one character each).
void BreakWord(std::string_view word, float maxWidth, const MeasureText& measure, std::vector<std::string>& out,
               std::string& current) {
  std::size_t i = 0;
  while (i < word.size()) {
    // Clipped to what is left, in case the text ends inside a sequence.
    std::size_t step = std::min(Utf8Length(static_cast<unsigned char>(word[i])), word.size() - i);
    std::string candidate = current + std::string(word.substr(i, step));
    // A full line is pushed and the same character tried again on an empty one, which accepts it
    // whatever its width, so the loop always advances. With room for three equal characters,
    // "abcdefg" pushes "abc" and "def" and leaves "g" in `current` for the next word to join.
    if (!current.empty() && measure(candidate) > maxWidth) {
      out.push_back(current);
      current.clear();
      continue;
    }
    current = std::move(candidate);
    i += step;
  }
}

}  // namespace

std::vector<std::string> LayoutText(std::string_view text, float maxWidth, const MeasureText& measure,
                                    bool breakWords) {
  std::vector<std::string> lines;
  for (std::string_view hard : SplitHard(text)) {
    // A line that fits is kept exactly, repeated spaces included; a wrapped one is rebuilt with
    // single spaces.
    if (maxWidth <= 0 || measure(hard) <= maxWidth) {
      lines.emplace_back(hard);
      continue;
    }
    std::string current;
    std::size_t i = 0;
    while (i <= hard.size()) {
      std::size_t end = hard.find(' ', i);
      if (end == std::string_view::npos) end = hard.size();
      std::string_view word = hard.substr(i, end - i);
      // Steps past the space, and past the end after the last word, which ends the loop.
      i = end + 1;
      if (word.empty()) continue;
      std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
      if (measure(candidate) <= maxWidth) {
        current = std::move(candidate);
        continue;
      }
      if (!current.empty()) {
        lines.push_back(current);
        current.clear();
      }
      if (!breakWords || measure(word) <= maxWidth) {
        current = std::string(word);
      } else {
        BreakWord(word, maxWidth, measure, lines, current);
      }
    }
    lines.push_back(current);
  }
  return lines;
}

float MeasureWithFont(Font& font, int pixelSize, std::string_view text) {
  TTF_Font* face = font.AtSize(pixelSize);
  if (!face || text.empty()) return 0;
  int w = 0, h = 0;
  // SDL_ttf needs a terminated string, which a string_view does not promise.
  std::string copy(text);
  if (TTF_SizeUTF8(face, copy.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

SpritePtr RenderTextLines(Font& font, int pixelSize, const std::vector<std::string>& lines, TextAlign align,
                          float lineHeight) {
  TTF_Font* face = font.AtSize(pixelSize);
  if (!face || lines.empty()) return nullptr;
  const int skip = lineHeight > 0 ? static_cast<int>(std::lround(lineHeight)) : TTF_FontLineSkip(face);
  std::vector<SDL_Surface*> rendered;
  int width = 0;
  for (const auto& line : lines) {
    SDL_Surface* surface = line.empty() ? nullptr : TTF_RenderUTF8_Blended(face, line.c_str(), {255, 255, 255, 255});
    // Null entries keep their place, so an empty line still takes up its height below.
    rendered.push_back(surface);
    if (surface) width = std::max(width, surface->w);
  }
  // The last line needs the font's height, not a full skip: three lines with skip 20 and height 24
  // make 64.
  const int height = skip * static_cast<int>(lines.size() - 1) + TTF_FontHeight(face);
  if (width <= 0 || height <= 0) {
    // SDL_FreeSurface ignores null, so empty lines need no check.
    for (auto* s : rendered) SDL_FreeSurface(s);
    return nullptr;
  }
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 255, 255, 255, 0));
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    SDL_Surface* line = rendered[i];
    if (!line) continue;
    int x = align == TextAlign::Left ? 0 : align == TextAlign::Center ? (width - line->w) / 2 : width - line->w;
    SDL_Rect place{x, static_cast<int>(i) * skip, line->w, line->h};
    // Copies colour and alpha unchanged instead of blending them with the target.
    SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(line, nullptr, target, &place);
    SDL_FreeSurface(line);
  }
  std::string name = lines.front();
  return std::make_shared<Sprite>("text:" + name, target);
}

}  // namespace Engine
