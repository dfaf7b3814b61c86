// UIViews: the keys of the game's full screens, the states of the screen state machine.
// Pop-ups are not screens; they show over the current one.
#pragma once

namespace Lumivar {

enum class UIViews { Game = 1, Finish = 2, Rate = 3, Achievement = 4, KittyQuest = 5 };

inline constexpr UIViews ALL_UI_VIEWS[] = {UIViews::Game, UIViews::Finish, UIViews::Rate, UIViews::Achievement,
                                           UIViews::KittyQuest};

inline const char* ToString(UIViews view) {
  switch (view) {
    case UIViews::Game:
      return "Game";
    case UIViews::Finish:
      return "Finish";
    case UIViews::Rate:
      return "Rate";
    case UIViews::Achievement:
      return "Achievement";
    case UIViews::KittyQuest:
      return "KittyQuest";
  }
  return "Unknown";
}

}  // namespace Lumivar
