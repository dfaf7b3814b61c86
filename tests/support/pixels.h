// A drawn pixel as one number, for comparing frames and finding what differs.
#pragma once

#include <cstdint>

#include "engine/render/color.h"

namespace TestSupport {

inline std::uint32_t PackedRgba(Engine::Color c) {
  return (std::uint32_t{Engine::Color::Byte(c.r)} << 24) | (std::uint32_t{Engine::Color::Byte(c.g)} << 16) |
         (std::uint32_t{Engine::Color::Byte(c.b)} << 8) | Engine::Color::Byte(c.a);
}

}  // namespace TestSupport
