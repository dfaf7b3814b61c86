// GameType: the game's two modes (the endless standard sequence and the daily Kitty quest).
// The numeric values are part of stored and sent data; never renumber them.
#pragma once

namespace Lumivar {

enum class GameType { Unknown = 0, Standart = 1, KittyQuest = 2 };

inline const char* ToString(GameType type) {
  switch (type) {
    case GameType::Unknown:
      return "Unknown";
    case GameType::Standart:
      return "Standart";
    case GameType::KittyQuest:
      return "KittyQuest";
  }
  return "Unknown";
}

}  // namespace Lumivar
