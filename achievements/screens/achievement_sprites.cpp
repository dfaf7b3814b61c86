/*
 * Brings badge art from the shared sprite library into the resources: LoadAchievementSprites goes
 * through both icon keys of an achievement, skips those that Has finds, and looks the rest up by
 * the name AchievementArtName derives.
 */
#include "achievements/screens/achievement_sprites.h"

#include <cctype>

#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace Lumivar {

std::string AchievementArtName(const std::string& iconKey) {
  std::string name = "achievement_";
  // The loop uses unsigned char because isalnum and tolower are undefined for negative values
  // other than EOF.
  for (unsigned char c : iconKey) name += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '_';
  return name;
}

namespace {

bool Has(const UIResources& resources, const std::string& key) {
  for (const auto& sprite : resources.spriteResources)
    if (sprite && sprite->Name() == key) return true;
  return false;
}

}  // namespace

int LoadAchievementSprites(UIResources& resources, const std::vector<AchievementPtr>& achievements) {
  int added = 0;
  for (const auto& achievement : achievements) {
    if (!achievement) continue;
    for (const std::string& key : {achievement->IconPassedKey(), achievement->IconNotPassedKey()}) {
      // Sprites pushed earlier in this loop are seen too, so a key shared by two achievements is
      // added once.
      if (Has(resources, key)) continue;
      auto art = Engine::SpriteLibrary::Shared().Get(AchievementArtName(key));
      if (!art || art->Width() <= 0) {
        Engine::Log::Warning("No badge art for achievement icon {}", key);
        continue;
      }
      // The badge under its icon key shares the art's pixels.
      resources.spriteResources.push_back(art->Alias(key));
      ++added;
    }
  }
  return added;
}

}  // namespace Lumivar
