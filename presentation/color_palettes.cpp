#include "presentation/color_palettes.h"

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

}  // namespace Lumivar
