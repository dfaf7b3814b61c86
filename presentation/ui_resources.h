// UIResources: the one place views get colours and sprites from. It maps a level's colour id to
// the colour drawn for it, per game type (standard and Kitty palettes), and finds the game's
// sprites by name.
//
// Contract:
// - The first UIResources created becomes Instance() for as long as it lives; a second one
//   logs "Instance of UIResources already created" and destroys itself (end of frame).
// - GetColorById(gameType, id): the first palette entry with that id, or none when the id is
//   missing; an Unknown game type logs "Unknown GameType" (developer log) and gives none.
//   GetColorById(id) asks for the game controller's current type.
// - DisplayColorById(gameType, id) is what a view that must draw something uses: the palette
//   colour, or FallbackColor(id) (its own dark shade per missing id) with a logged error
//   naming the id — never an exception.
// - GetSpriteResources(key): the first sprite of `spriteResources` with that name; else the
//   error "Resource with name <key> not found!" and none.
// - Without an instance the static lookups give none (and the fallback colour), logged.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "flow/game_type.h"
#include "presentation/color_palettes.h"
#include "presentation/ui_color.h"

namespace Lumivar {

class GameController;

class UIResources : public Engine::Component {
 public:
  // The sprites the game's views ask for by name.
  static const std::vector<std::string>& DefaultSpriteNames();

  UIResources();
  ~UIResources() override;

  static UIResources* Instance() { return instance_; }

  // Authored content.
  std::vector<UIColor> colors = StandartPalette();
  std::vector<UIColor> kittyColors = KittyPalette();
  std::vector<Engine::SpritePtr> spriteResources;
  Engine::Handle<GameController> gameController;

  void Initialize(GameController& controller);
  // Fills spriteResources from the sprite library (missing names are logged and skipped).
  void LoadSpriteResources(const std::vector<std::string>& names = DefaultSpriteNames());

  static std::optional<UIColor> GetColorById(GameType gameType, std::int32_t id);
  static std::optional<UIColor> GetColorById(std::int32_t id);
  static UIColor DisplayColorById(GameType gameType, std::int32_t id);
  static Engine::SpritePtr GetSpriteResources(const std::string& key);

  void OnCreated() override;
  void OnDestroyed() override;
  std::string TypeName() const override { return "UIResources"; }

 private:
  static inline UIResources* instance_ = nullptr;
};

}  // namespace Lumivar
