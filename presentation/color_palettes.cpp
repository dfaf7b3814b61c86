#include "presentation/color_palettes.h"

#include <cmath>

namespace Lumivar {

namespace {
UIColor Entry(std::int32_t id, std::uint32_t rgb) { return {id, Engine::Color::Rgba((rgb << 8) | 0xFFu)}; }
}  // namespace

std::vector<UIColor> StandartPalette() {
  return {
      Entry(0, 0xEB3806),   // red
      Entry(1, 0xFFE115),   // yellow
      Entry(2, 0x81B3FF),   // sky blue
      Entry(3, 0x94BE69),   // leaf green
      Entry(4, 0x8074FF),   // violet
      Entry(5, 0xDB3FA8),   // pink
      Entry(6, 0x88FDFF),   // ice cyan
      Entry(7, 0x2E9A7D),   // teal
      Entry(8, 0x111098),   // deep blue
      Entry(9, 0xA31E5C),   // crimson
      Entry(10, 0x674425),  // cocoa
      Entry(11, 0xB3B3B3),  // silver
      Entry(12, 0xF2F7CF),  // cream
      Entry(13, 0x377078),  // slate
  };
}

std::vector<UIColor> KittyPalette() {
  return {
      Entry(0, 0xEB4A4A),  // strawberry
      Entry(1, 0xFFCA47),  // honey
      Entry(2, 0x7BF7FF),  // sky
      Entry(3, 0xFFF3DC),  // milk
      Entry(4, 0xA69AFF),  // lavender
      Entry(5, 0x7DC690),  // mint
      Entry(6, 0xEA83B0),  // rose
      Entry(7, 0x6A3C92),  // plum
  };
}

Engine::Color FallbackColor(std::int32_t id) {
  // Hues a golden angle apart, so neighbouring ids differ most; dark, so none reads as a liquid.
  constexpr double GOLDEN = 0.6180339887498949;
  const double hue = std::fmod(static_cast<double>(static_cast<std::uint32_t>(id)) * GOLDEN, 1.0) * 6;
  const double value = 0.3, chroma = value * 0.9;
  const double x = chroma * (1 - std::fabs(std::fmod(hue, 2) - 1));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0:
      r = chroma, g = x;
      break;
    case 1:
      r = x, g = chroma;
      break;
    case 2:
      g = chroma, b = x;
      break;
    case 3:
      g = x, b = chroma;
      break;
    case 4:
      r = x, b = chroma;
      break;
    default:
      r = chroma, b = x;
      break;
  }
  const double m = value - chroma;
  return {static_cast<float>(r + m), static_cast<float>(g + m), static_cast<float>(b + m), 1};
}

}  // namespace Lumivar
