/*
 * Serves colours and sprites through static lookups that read one registered component, so views
 * need no reference to it. Colour lookups go from the game type to a palette and then to the first
 * matching id; DisplayColorById builds on them and adds the fallback. Sprites can be found only
 * after they have been put in spriteResources, which LoadSpriteResources does by name.
 */
#include "presentation/ui_resources.h"

#include "engine/core/log.h"
#include "flow/devlog/dev_log.h"
#include "flow/game_controller.h"

namespace Lumivar {

const std::vector<std::string>& UIResources::DefaultSpriteNames() {
  static const std::vector<std::string> names = {"button_circle",
                                                 "button_rounded",
                                                 "panel_rounded",
                                                 "flask_glass",
                                                 "stream",
                                                 "light_halo",
                                                 "particle_soft",
                                                 "sparkle",
                                                 "confetti_strip",
                                                 "confetti_square",
                                                 "light_flare",
                                                 "emblem_ribbon",
                                                 "icon_check",
                                                 "icon_extra_flask",
                                                 "icon_menu",
                                                 "icon_restart",
                                                 "icon_sound_on",
                                                 "icon_sound_off",
                                                 "icon_star",
                                                 "icon_undo",
                                                 "icon_ad",
                                                 "icon_menu_notify",
                                                 "button_rounded_disabled",
                                                 "kitten_bottle",
                                                 "cloud"};
  return names;
}

UIResources::UIResources() = default;

UIResources::~UIResources() {
  if (instance_ == this) instance_ = nullptr;
}

void UIResources::OnCreated() {
  // The first instance keeps the slot. OnDestroyed and the destructor clear it only for its
  // holder, so a rejected duplicate going away does not unregister the first.
  if (instance_ && instance_ != this) {
    Engine::Log::Error("Instance of UIResources already created");
    Destroy();
    return;
  }
  instance_ = this;
}

void UIResources::OnDestroyed() {
  if (instance_ == this) instance_ = nullptr;
}

void UIResources::Initialize(GameController& controller) { gameController = Engine::HandleOf(controller); }

// Appends to the list, so a repeated call stores the sprites again; lookups still return the first
// match.
void UIResources::LoadSpriteResources(const std::vector<std::string>& names) {
  for (const auto& name : names)
    if (auto sprite = Engine::SpriteLibrary::Shared().Get(name)) spriteResources.push_back(std::move(sprite));
}

namespace {
// Returns a copy, so the result does not depend on the palette staying unchanged.
std::optional<UIColor> FirstWithId(const std::vector<UIColor>& palette, std::int32_t id) {
  for (const auto& entry : palette)
    if (entry.id == id) return entry;
  return std::nullopt;
}
}  // namespace

std::optional<UIColor> UIResources::GetColorById(GameType gameType, std::int32_t id) {
  // The type is checked before the instance, so an unknown type is reported as such even when no
  // resources exist.
  if (gameType != GameType::Standart && gameType != GameType::KittyQuest) {
    DevLog::LogError(DebugLogType::Game, "Unknown GameType");
    return std::nullopt;
  }
  if (!instance_) {
    Engine::Log::Error("UIResources: colour {} asked for before the resources exist", id);
    return std::nullopt;
  }
  return FirstWithId(gameType == GameType::Standart ? instance_->colors : instance_->kittyColors, id);
}

std::optional<UIColor> UIResources::GetColorById(std::int32_t id) {
  auto* controller = instance_ ? instance_->gameController.Get() : nullptr;
  // Without an instance or a controller the type becomes Unknown, so the call gives none and logs
  // the game type error.
  return GetColorById(controller ? controller->GetGameType() : GameType::Unknown, id);
}

UIColor UIResources::DisplayColorById(GameType gameType, std::int32_t id) {
  if (auto color = GetColorById(gameType, id)) return *color;
  // A level using a colour its palette lacks is a content error; draw it, loudly.
  Engine::Log::Error("Colour id {} is missing from the {} palette; drawn in the fallback colour", id,
                     ToString(gameType));
  // The fallback keeps the requested id, so a view that remembers this colour still reports the
  // level's own id.
  return {id, FallbackColor(id)};
}

Engine::SpritePtr UIResources::GetSpriteResources(const std::string& key) {
  // With no instance the search is skipped and the call ends in the same not-found error as an
  // unknown name.
  if (instance_) {
    for (const auto& sprite : instance_->spriteResources)
      if (sprite && sprite->Name() == key) return sprite;
  }
  Engine::Log::Error("Resource with name {} not found!", key);
  return nullptr;
}

}  // namespace Lumivar
