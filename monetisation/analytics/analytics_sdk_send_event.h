// AnalyticsSdkSendEvent: one method per event of the analytics service, with its parameters in
// the service's order. Events go through AnalyticsSdkManager::LogEvent, so they wait in its
// cache until the SDK is ready; "monetization_ad_not_shown" alone is dropped instead.
// `levelId` is the decimal global level number of the level in play.
#pragma once

#include <string>

namespace Lumivar {

class AnalyticsSdkSendEvent {
 public:
  static void LevelLoaded(const std::string& levelId);
  static void LevelCompleted(const std::string& levelId);
  static void Level5Completed();
  static void Level10Completed();
  static void Level20Completed();
  static void Level31Completed();
  static void Level50Completed();
  static void Level100Completed();
  static void ButtonExtraBottle(const std::string& levelId);
  static void ButtonUndo(const std::string& levelId);
  static void ButtonRestart(const std::string& levelId);
  static void ButtonMenu(const std::string& levelId);
  static void GameStats(const std::string& levelId, int timeSpent, int transfusionCount, bool solved);
  static void GdprSeen();
  static void GdprPassed(const std::string& consentStatus);
  static void ContinueButtonAds(const std::string& levelId);
  static void RefreshButtonAds(const std::string& levelId);
  static void MonetizationAdRevenue(double value, const std::string& network, const std::string& adFormat, int levelId,
                                    const std::string& placement);
  // Sent only when the SDK is already initialised; returns whether it was.
  static bool MonetizationAdNotShown(const std::string& placement, int countInRow, const std::string& reason,
                                     const std::string& type, const std::string& network, int errorCode);

  // The milestone event of a completed level number (5, 10, 20, 31, 50, 100); false for others.
  static bool LevelMilestoneCompleted(int levelId);
};

}  // namespace Lumivar
