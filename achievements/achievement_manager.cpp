/*
 * Builds the achievement list, grants level goals already earned, and passes each progress event
 * along the list. Initialize has to run first, since it creates the entries and the "Genius" goal
 * that the migration feeds. Progress and ProgressWithOutNotify share Distribute and differ only in
 * what they do with a pass. Each bulk change runs inside a preferences transaction, because every
 * achievement saves its own record as it changes.
 */
#include "achievements/achievement_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "flow/devlog/dev_log.h"

namespace Lumivar {

namespace {

struct LevelsAchievement {
  const char* name;
  int threshold;
};

// All ten count the same event, so one completed level advances each one not yet passed. The
// rising order matters to the migration, which queues the last one it passes: with 60 levels
// completed, Rookie, Explorer and Wizard pass and Wizard is shown.
constexpr LevelsAchievement LEVEL_ACHIEVEMENTS[] = {
    {"Rookie", 10}, {"Explorer", 25}, {"Wizard", 50},       {"Diamond mind", 100}, {"Strategist", 200},
    {"Sage", 300},  {"Master", 500},  {"Triumphant", 1000}, {"Superstar", 2000},   {"Lord", 3000},
};

}  // namespace

AchievementManager::AchievementManager(Engine::IPreferences& preferences) : preferences(preferences) {}

AchievementPtr AchievementManager::Make(const char* name, AchievementCondition conditionToPass,
                                        AchievementDisplayType displayType, bool isRePassable) {
  return std::make_shared<Achievement>(preferences, name, std::move(conditionToPass), std::nullopt, displayType,
                                       isRePassable);
}

void AchievementManager::Initialize(ILevelsController& controller) {
  if (isInitialized) {
    Engine::Log::Warning("AchievementManager: Initialize called again; the achievements are already built");
    return;
  }
  levelsController = &controller;

  for (const auto& [name, threshold] : LEVEL_ACHIEVEMENTS) {
    allAchievements.push_back(
        Make(name, AchievementCondition::LevelCompleted(threshold), AchievementDisplayType::View, false));
  }
  allAchievements.push_back(
      Make("Bonus_bottle_10_times", AchievementCondition::ExtraBottle(10), AchievementDisplayType::PopUp, true));
  allAchievements.push_back(
      Make("Restart_25_times", AchievementCondition::LevelReload(25), AchievementDisplayType::PopUp, true));
  allAchievements.push_back(Make("Undo_50_times", AchievementCondition::Undo(50), AchievementDisplayType::PopUp, true));
  // Passed once every achievement listed before it has been passed.
  completeAllAchievement =
      Make("Genius", AchievementCondition::AchievementPassed(static_cast<int>(allAchievements.size())),
           AchievementDisplayType::View, false);
  // Added only after its threshold was read from the list size: ten level goals and three
  // re-passable ones make 13, and "Genius" must not count itself.
  allAchievements.push_back(completeAllAchievement);

  passedAchievements.clear();
  migratedAchievements.clear();
  // Needs the finished list and completeAllAchievement, and runs before OnInitialized so that
  // handlers find the migration done.
  CheckMigration();

  isInitialized = true;
  OnInitialized.Raise();
}

void AchievementManager::PassSilently(const AchievementPtr& achievement, AchievementPtr& lastMigrated) {
  migratedAchievements.push_back(achievement);
  // The same filter as Progress: a passed "Genius" would otherwise count itself passed again.
  if (!completeAllAchievement->IsPassed()) completeAllAchievement->Progress(AchievementProgress::AchievementPassed(1));
  lastMigrated = achievement;
}

// Players who completed levels before achievements existed get them silently; only the last
// one is queued for the achievement view so a returning player is not shown a parade.
void AchievementManager::CheckMigration() {
  const Engine::PreferencesTransaction transaction(preferences);
  // The current level is not completed yet: a player on level 26 has 25 behind them. The lower
  // bound keeps an id of 0 from giving -1.
  int completedLevels = std::max(0, levelsController->GlobalLevelId() - 1);
  AchievementPtr lastMigrated;
  for (std::size_t i = 0; i < allAchievements.size(); ++i) {
    AchievementPtr achievement = allAchievements[i];
    if (achievement->IsRePassable()) continue;
    // The bulk amount goes only to achievements with no record. Once it has been counted, the
    // saved record keeps the next start from adding the same levels again.
    if (!achievement->HasSavedProgress() &&
        achievement->Progress(AchievementProgress::LevelCompleted(completedLevels))) {
      PassSilently(achievement, lastMigrated);
    }
    // Catches a stored count that already reaches the threshold without a counted pass, for
    // example 30 after the threshold was lowered from 50 to 25. The test for 0 keeps an
    // achievement passed just above from counting twice.
    if (achievement->PassedTimes() == 0 && achievement->UpdateProgress()) PassSilently(achievement, lastMigrated);
  }
  if (lastMigrated) passedAchievements.push_back(lastMigrated);
}

void AchievementManager::AddRepassableAchievements(const std::vector<AchievementPtr>& achievements) {
  for (const auto& achievement : achievements) {
    if (!achievement) continue;
    // Compared with the growing list, so a name repeated within the argument itself is caught too.
    bool listed = std::any_of(allAchievements.begin(), allAchievements.end(),
                              [&](const AchievementPtr& other) { return other->Name() == achievement->Name(); });
    if (listed) {
      Engine::Log::Warning("AchievementManager: \"{}\" is already listed; the second copy is not added",
                           achievement->Name());
      continue;
    }
    allAchievements.push_back(achievement);
  }
  OnAchievementsCountChanged.Raise();
}

template <class OnPass>
void AchievementManager::Distribute(const AchievementProgress& progress, OnPass&& onPass) {
  // Every record one event changes (and the "achievement passed" counts it sets off) in one commit.
  const Engine::PreferencesTransaction transaction(preferences);
  // By index, holding each achievement: a handler may re-enter or append.
  for (std::size_t i = 0; i < allAchievements.size(); ++i) {
    AchievementPtr achievement = allAchievements[i];
    // Achievement::Progress would count another pass for a full non-re-passable achievement, so it
    // is filtered here. Re-passable ones stop themselves at their limit.
    if (!achievement->IsRePassable() && achievement->IsPassed()) continue;
    if (achievement->Progress(progress)) onPass(achievement);
  }
}

void AchievementManager::Progress(const AchievementProgress& progress) {
  Distribute(progress, [this](const AchievementPtr& achievement) {
    DevLog::Logf(DebugLogType::Game, "Achievement passed: {} ({} times)", achievement->Name(),
                 achievement->PassedTimes());
    // Queued before the event is raised, so handlers already find it in the queue. PopUp
    // achievements are only announced.
    if (achievement->DisplayType() == AchievementDisplayType::View) passedAchievements.push_back(achievement);
    OnAchievementPassed.Raise(achievement);
  });
}

// With no event raised, the handler that feeds "Genius" does not run for these passes, though
// counts and passes are still saved.
void AchievementManager::ProgressWithOutNotify(const AchievementProgress& progress) {
  Distribute(progress, [](const AchievementPtr&) {});
}

void AchievementManager::RemoveFromPassed(const AchievementPtr& achievement) {
  auto found = std::find(passedAchievements.begin(), passedAchievements.end(), achievement);
  if (found != passedAchievements.end()) passedAchievements.erase(found);
}

void AchievementManager::ResetAll() {
  const Engine::PreferencesTransaction transaction(preferences);
  // Each reset also writes a record, even for an achievement that had none, so the next migration
  // will not hand out the level goals again.
  for (std::size_t i = 0; i < allAchievements.size(); ++i) allAchievements[i]->ResetProgress();
  passedAchievements.clear();
  migratedAchievements.clear();
}

}  // namespace Lumivar
