// AttributionSendEvent: one method per event of the attribution service. Each builds the event
// from its token and parameters and hands it to the shared AttributionManager, which adds the
// level and mode; without a started manager the event is dropped with a developer warning.
// A network name that is empty is left out.
#pragma once

#include <string>

namespace Lumivar {

class AttributionSendEvent {
 public:
  static void LevelLoaded();
  static void LevelCompleted();
  static void Level5Completed();
  static void Level10Completed();
  static void Level20Completed();
  static void Level31Completed();
  static void Level50Completed();
  static void Level100Completed();
  static void ButtonExtraBottle();
  static void ButtonUndo();
  static void ButtonRestart();
  static void ButtonMenu();
  static void GameStats(int timeSpent, int transfusionCount, bool solved);
  static void GdprSeen();
  static void GdprPassed(const std::string& consentStatus);
  static void MonetizationAdRevenue(double revenue, const std::string& network, const std::string& adFormat,
                                    const std::string& placement);
  static void MonetizationAdNotShown(const std::string& placement, int countInRow, const std::string& reason,
                                     const std::string& type, const std::string& network, int errorCode);
  static void ReturnFromBackground();
  static void PushOpened();

  // The milestone event of a completed level number (5, 10, 20, 31, 50, 100); false for others.
  static bool LevelMilestoneCompleted(int levelId);
};

}  // namespace Lumivar
