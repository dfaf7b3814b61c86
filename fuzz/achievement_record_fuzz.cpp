// A stored achievement record under "achievement.data." + name. Any text loads (damage keeps
// the constructed members), progress can be added to it, and what it saves loads back the same.
#include "achievements/achievement.h"
#include "achievements/achievement_condition.h"
#include "achievements/achievement_progress.h"
#include "achievements/kitty_achievement_conditions.h"
#include "engine/core/preferences.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace Lumivar;

// Gives the same name and conditions on every call with the same flag, so a second achievement
// made on the same store reads what the first one saved.
std::shared_ptr<Achievement> Make(Engine::IPreferences& store, bool rePassable) {
  if (rePassable) {
    return std::make_shared<Achievement>(
        store, "Kitty_7_days_passed", KittyAchievementConditions::KittyGameCompleted(7),
        KittyAchievementConditions::InactiveDays(2), AchievementDisplayType::View, true);
  }
  return std::make_shared<Achievement>(store, "Rookie", AchievementCondition::LevelCompleted(10), std::nullopt,
                                       AchievementDisplayType::View, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::QuietLog();
  const std::string record(Fuzz::Text(data, size));
  for (bool rePassable : {false, true}) {
    // A fresh store for each variant keeps what the first pass saved out of the second.
    Engine::MemoryPreferences store;
    // The key must end in the name Make uses for this variant, or the input would never be read as
    // its record.
    store.SetString(rePassable ? "achievement.data.Kitty_7_days_passed" : "achievement.data.Rookie", record);
    auto achievement = Make(store, rePassable);
    // Both variants get all three kinds of progress, so each also receives kinds that its own
    // conditions do not name.
    achievement->Progress(AchievementProgress::LevelCompleted(1));
    achievement->Progress(KittyAchievementProgress::KittyGameCompleted(1));
    achievement->Progress(KittyAchievementProgress::InactiveDays(1));
    (void)achievement->IsPassed();
    (void)achievement->ProgressValueNormalized();
    achievement->SaveProgress();
    auto again = Make(store, rePassable);
    // The two objects are compared with each other, not with Make's arguments, so a record that
    // changes the re-passable flag or display type is no fault as long as the change survives
    // saving.
    if (again->PassedTimes() != achievement->PassedTimes() || again->ProgressValue() != achievement->ProgressValue() ||
        again->IsRePassable() != achievement->IsRePassable() || again->DisplayType() != achievement->DisplayType()) {
      Fuzz::Fault("a saved achievement record loads back different");
    }
  }
  return 0;
}
