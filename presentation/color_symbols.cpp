#include "presentation/color_symbols.h"

#include <array>

#include "flow/config/constants.h"

namespace Lumivar {

namespace {

// Silhouettes that stay apart at a glance and at 20 pixels; a few follow their liquid (the red
// heart, the yellow star, the sky-blue drop, the leaf-green clover, the deep-blue moon).
constexpr std::array<const char*, ColorSymbols::SYMBOLS_COUNT> SYMBOLS = {
    "symbol_heart",     "symbol_star",     "symbol_drop",   "symbol_club",  "symbol_diamond",
    "symbol_circle",    "symbol_triangle", "symbol_square", "symbol_moon",  "symbol_plus",
    "symbol_hourglass", "symbol_ring",     "symbol_bolt",   "symbol_arrow",
};

}  // namespace

ColorSymbols::ColorSymbols(Engine::IPreferences& preferences) : preferences_(preferences) {}

ColorSymbols::~ColorSymbols() {
  if (instance_ == this) instance_ = nullptr;
}

void ColorSymbols::OnCreated() {
  instance_ = this;
  isOn_ = preferences_.GetInt(Constants::COLOR_SYMBOLS_PLAYER_PREFS_KEY, 0) > 0;
}

void ColorSymbols::OnDestroyed() {
  if (instance_ == this) instance_ = nullptr;
}

void ColorSymbols::SetIsOn(bool on) {
  isOn_ = on;
  if (instance_) {
    instance_->preferences_.SetInt(Constants::COLOR_SYMBOLS_PLAYER_PREFS_KEY, on ? 1 : 0);
    instance_->preferences_.Save();
  }
  OnChanged.Raise(on);
}

std::string ColorSymbols::SpriteName(std::int32_t colorId) {
  if (colorId < 0 || colorId >= SYMBOLS_COUNT) return {};
  return SYMBOLS[static_cast<std::size_t>(colorId)];
}

void ColorSymbols::ResetShared() {
  instance_ = nullptr;
  isOn_ = false;
  OnChanged.DetachAll();
}

}  // namespace Lumivar
