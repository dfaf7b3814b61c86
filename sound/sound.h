// Sound: the names of the game's sounds. Each value equals its name; SoundController::Play
// takes them. The pour sounds are chosen by amount (SoundController::PlayPour), not by name.
#pragma once

#include <array>

namespace Lumivar {

struct Sound {
  static constexpr const char* FLASK_FROM_TAP = "FLASK_FROM_TAP";
  static constexpr const char* FLASK_TO_TAP = "FLASK_TO_TAP";
  static constexpr const char* POUR = "POUR";
  static constexpr const char* BOTTLE_COMPLETE = "BOTTLE_COMPLETE";
  static constexpr const char* LEVEL_COMPLETE = "LEVEL_COMPLETE";
  static constexpr const char* SYSTEM_BUTTON = "SYSTEM_BUTTON";
  static constexpr const char* KITTY_PORTAL_BUTTON_START = "KITTY_PORTAL_BUTTON_START";
  static constexpr const char* KITTY_CRYING_LOOK = "KITTY_CRYING_LOOK";
  static constexpr const char* KITTY_FULL_BOTTLE_COMPLETE = "KITTY_FULL_BOTTLE_COMPLETE";
  static constexpr const char* KITTY_HAPPY_MEOW_BOWL = "KITTY_HAPPY_MEOW_BOWL";
  static constexpr const char* KITTY_FULL_BOWL_TRANSITION_TO_CAT = "KITTY_FULL_BOWL_TRANSITION_TO_CAT";
  static constexpr const char* KITTY_PROGRESS_BOTTLE_MEOW = "KITTY_PROGRESS_BOTTLE_MEOW";
  static constexpr const char* KITTY_PROGRESS_BOTTLE_NOT_SO_SAD_MEOW = "KITTY_PROGRESS_BOTTLE_NOT_SO_SAD_MEOW";
  static constexpr const char* KITTY_SLEEP_COMPLETE = "KITTY_SLEEP_COMPLETE";
  // A flask lifted by a tap, and a pour the rule refuses.
  static constexpr const char* FLASK_PICK_UP = "FLASK_PICK_UP";
  static constexpr const char* POUR_REFUSED = "POUR_REFUSED";

  // Every name above, in this order.
  static const std::array<const char*, 16> ALL;
};

}  // namespace Lumivar
