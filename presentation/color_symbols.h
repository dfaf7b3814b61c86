// ColorSymbols: the aid for colour-blind players. Each colour id of the liquid carries a
// symbol of its own (a white shape with a dark outline, readable on every liquid), drawn on
// its runs in the flasks and in the pour stream while the switch is on; the palette stays as
// it is. The switch lives beside sound in the profile and is stored under "colorSymbolsOn"
// (1 on, 0 off, flushed at every write); absent, as on a fresh installation, means off.
//
// One instance, created with the scene, reads the stored switch; the static reads work
// without it (off). Views read IsOn() when they lay out, and OnChanged tells those that
// want to react at once. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "common/event.h"
#include "engine/core/preferences.h"
#include "engine/scene/component.h"

namespace Lumivar {

class ColorSymbols : public Engine::Component {
 public:
  // One distinct symbol per id of the standard palette (the Kitty palette uses the first eight).
  static constexpr int SYMBOLS_COUNT = 14;

  explicit ColorSymbols(Engine::IPreferences& preferences);
  ~ColorSymbols() override;

  static ColorSymbols* Instance() { return instance_; }
  static bool IsOn() { return isOn_; }
  // Stores the switch (writes "colorSymbolsOn" and flushes), then raises OnChanged.
  static void SetIsOn(bool on);
  static inline Common::Event<bool> OnChanged;

  // Sprite name of the symbol of a colour id ("symbol_heart"), empty for an id no palette
  // has (its fallback shade already marks it as a content error).
  static std::string SpriteName(std::int32_t colorId);

  void OnCreated() override;
  void OnDestroyed() override;
  std::string TypeName() const override { return "ColorSymbols"; }

  // Forgets the shared state: a new process (tests).
  static void ResetShared();

 private:
  static inline ColorSymbols* instance_ = nullptr;
  static inline bool isOn_ = false;
  Engine::IPreferences& preferences_;
};

}  // namespace Lumivar
