// Both services' senders: the event table in one place, so the two stay in step.
#include <array>
#include <cstdint>

#include "flow/devlog/dev_log.h"
#include "monetisation/analytics/analytics_names.h"
#include "monetisation/analytics/analytics_sdk_manager.h"
#include "monetisation/analytics/analytics_sdk_send_event.h"
#include "monetisation/analytics/attribution_manager.h"
#include "monetisation/analytics/attribution_send_event.h"

namespace Lumivar {
namespace {

using AKey = AttributionKeyPartnerParameter;
using FKey = AnalyticsSdkKeyPartnerParameter;
using Name = AttributionEventName;

// One row ties a level number to the event name both services send and to the token that the
// attribution service needs as well. LogMilestone reads the level and the name and leaves the
// token alone.
struct Milestone {
  int level;
  const char* name;
  const char* token;
};
// Decides for both services which level numbers are milestones. The fixed-level methods below pass
// literal numbers, so dropping the row for 31 would turn both Level31Completed methods into silent
// no-ops. Keep the declared size equal to the number of rows: a seventh row fails to compile,
// while a missing one leaves a zeroed row that MilestoneOf(0) would match, with null name and
// token.
constexpr std::array<Milestone, 6> MILESTONES = {{
    {5, Name::LEVEL_5_COMPLETED, AttributionToken::LEVEL_5_COMPLETED},
    {10, Name::LEVEL_10_COMPLETED, AttributionToken::LEVEL_10_COMPLETED},
    {20, Name::LEVEL_20_COMPLETED, AttributionToken::LEVEL_20_COMPLETED},
    {31, Name::LEVEL_31_COMPLETED, AttributionToken::LEVEL_31_COMPLETED},
    {50, Name::LEVEL_50_COMPLETED, AttributionToken::LEVEL_50_COMPLETED},
    {100, Name::LEVEL_100_COMPLETED, AttributionToken::LEVEL_100_COMPLETED},
}};

// Matches the exact number, not "at least": 10 finds the second row, 11 gives nullptr. The pointer
// leads into the constant table, so it stays valid and callers must not free it.
const Milestone* MilestoneOf(int level) {
  for (const Milestone& milestone : MILESTONES) {
    if (milestone.level == level) return &milestone;
  }
  return nullptr;
}

// Shared by both GameStats methods so that the two services receive the same capitalised spelling.
const char* SolvedText(bool solved) { return solved ? "True" : "False"; }

// Last step of every attribution event here. The shared instance is looked up again on each call,
// because it is null before Initialize and after the manager is destroyed. The event is dropped
// then, not queued. The name serves the log lines, while the token inside the event is what
// identifies it to the SDK.
void Track(AttributionEvent event, const char* name, bool addLevelId) {
  AttributionManager* manager = AttributionManager::instance;
  if (!manager) {
    DevLog::LogWarning(DebugLogType::Analytics, std::string("Attribution not started, dropped ") + name);
    return;
  }
  manager->TrackEvent(std::move(event), name, false, addLevelId);
}

// For events without parameters of their own. The manager may still add level and mode, so "plain"
// describes what is built here, not what is sent.
void TrackPlain(const char* token, const char* name, bool addLevelId) {
  Track(AttributionEvent(token), name, addLevelId);
}

// Single way into LogEvent for the analytics methods. It returns nothing, so callers cannot tell
// whether the event went out; MonetizationAdNotShown goes round it to get a result.
void Log(const char* name, AnalyticsParameters parameters) {
  AnalyticsSdkManager::LogEvent(name, std::move(parameters));
}

// The level travels as the caller's text here, whereas LogMilestone and MonetizationAdRevenue send
// it as a 64-bit integer under the same key.
void LogLevel(const char* name, const std::string& levelId) { Log(name, {{FKey::LEVEL, levelId}}); }

// A number outside the table sends nothing and reports nothing. Nothing remembers earlier sends
// either, so completing level 5 twice logs it twice unless the caller prevents it.
void LogMilestone(int level) {
  if (const Milestone* milestone = MilestoneOf(level)) Log(milestone->name, {{FKey::LEVEL, std::int64_t{level}}});
}

}  // namespace

// Attribution service.

void AttributionSendEvent::LevelLoaded() { TrackPlain(AttributionToken::LEVEL_LOADED, Name::LEVEL_LOADED, true); }
// Passing true asks the manager to read the level from the current levels controller. That is why
// this method takes no level, while its analytics twin must be given one.
void AttributionSendEvent::LevelCompleted() {
  TrackPlain(AttributionToken::LEVEL_COMPLETED, Name::LEVEL_COMPLETED, true);
}
void AttributionSendEvent::Level5Completed() { LevelMilestoneCompleted(5); }
void AttributionSendEvent::Level10Completed() { LevelMilestoneCompleted(10); }
void AttributionSendEvent::Level20Completed() { LevelMilestoneCompleted(20); }
void AttributionSendEvent::Level31Completed() { LevelMilestoneCompleted(31); }
void AttributionSendEvent::Level50Completed() { LevelMilestoneCompleted(50); }
void AttributionSendEvent::Level100Completed() { LevelMilestoneCompleted(100); }

// True means the number is a milestone, not that the event was sent, since Track can still drop
// it: 31 gives true, 30 gives false and sends nothing. The level is not added because the token
// already stands for one particular level.
bool AttributionSendEvent::LevelMilestoneCompleted(int levelId) {
  const Milestone* milestone = MilestoneOf(levelId);
  if (!milestone) return false;
  TrackPlain(milestone->token, milestone->name, false);
  return true;
}

void AttributionSendEvent::ButtonExtraBottle() {
  TrackPlain(AttributionToken::BUTTON_EXTRA_BOTTLE, Name::BUTTON_EXTRA_BOTTLE, true);
}
void AttributionSendEvent::ButtonUndo() { TrackPlain(AttributionToken::BUTTON_UNDO, Name::BUTTON_UNDO, true); }
void AttributionSendEvent::ButtonRestart() { TrackPlain(AttributionToken::BUTTON_RESTART, Name::BUTTON_RESTART, true); }
// Unlike the three buttons above, this one is sent without a level, though the manager still adds
// the mode.
void AttributionSendEvent::ButtonMenu() { TrackPlain(AttributionToken::BUTTON_MENU, Name::BUTTON_MENU, false); }

// Numbers are turned into decimal text for the partner parameters: 95, 12 and true become "95",
// "12" and "True". The level comes later, in the manager.
void AttributionSendEvent::GameStats(int timeSpent, int transfusionCount, bool solved) {
  AttributionEvent event(AttributionToken::GAME_STATS);
  event.AddPartnerParameter(AKey::TIME_SPENT, std::to_string(timeSpent));
  event.AddPartnerParameter(AKey::TRANSFUSION_COUNT, std::to_string(transfusionCount));
  event.AddPartnerParameter(AKey::SOLVED, SolvedText(solved));
  Track(std::move(event), Name::GAME_STATS, true);
}

void AttributionSendEvent::GdprSeen() { TrackPlain(AttributionToken::GDPR_SEEN, Name::GDPR_SEEN, false); }

// The status text is passed on unchanged, as in the analytics twin, so whatever wording the caller
// picks is what both services record.
void AttributionSendEvent::GdprPassed(const std::string& consentStatus) {
  AttributionEvent event(AttributionToken::GDPR_PASSED);
  event.AddPartnerParameter(AKey::STATUS, consentStatus);
  Track(std::move(event), Name::GDPR_PASSED, false);
}

void AttributionSendEvent::MonetizationAdRevenue(double revenue, const std::string& network,
                                                 const std::string& adFormat, const std::string& placement) {
  AttributionEvent event(AttributionToken::MONETIZATION_AD_REVENUE);
  // An empty network is left out rather than sent as an empty value. The analytics twin sends the
  // key in either case.
  if (!network.empty()) event.AddPartnerParameter(AKey::NETWORK, network);
  event.AddPartnerParameter(AKey::AD_FORMAT, adFormat);
  event.AddPartnerParameter(AKey::PLACEMENT, placement);
  // The amount goes into the event's own revenue field, not a partner parameter. The currency is
  // fixed, so callers must pass US dollars.
  event.SetRevenue(revenue, "USD");
  Track(std::move(event), Name::MONETIZATION_AD_REVENUE, true);
}

void AttributionSendEvent::MonetizationAdNotShown(const std::string& placement, int countInRow,
                                                  const std::string& reason, const std::string& type,
                                                  const std::string& network, int errorCode) {
  // The count and error code become text, and a zero is sent like any other number. Just the
  // network is optional.
  AttributionEvent event(AttributionToken::MONETIZATION_AD_NOT_SHOWN);
  event.AddPartnerParameter(AKey::PLACEMENT, placement);
  event.AddPartnerParameter(AKey::COUNT_IN_ROW, std::to_string(countInRow));
  event.AddPartnerParameter(AKey::REASON, reason);
  event.AddPartnerParameter(AKey::TYPE, type);
  event.AddPartnerParameter(AKey::ERROR_CODE, std::to_string(errorCode));
  if (!network.empty()) event.AddPartnerParameter(AKey::NETWORK, network);
  Track(std::move(event), Name::MONETIZATION_AD_NOT_SHOWN, false);
}

void AttributionSendEvent::ReturnFromBackground() {
  TrackPlain(AttributionToken::RETURN_FROM_BACKGROUND, Name::RETURN_FROM_BACKGROUND, false);
}
void AttributionSendEvent::PushOpened() { TrackPlain(AttributionToken::PUSH_OPENED, Name::PUSH_OPENED, false); }

// Analytics service.

void AnalyticsSdkSendEvent::LevelLoaded(const std::string& levelId) { LogLevel(Name::LEVEL_LOADED, levelId); }
void AnalyticsSdkSendEvent::LevelCompleted(const std::string& levelId) { LogLevel(Name::LEVEL_COMPLETED, levelId); }
void AnalyticsSdkSendEvent::Level5Completed() { LogMilestone(5); }
void AnalyticsSdkSendEvent::Level10Completed() { LogMilestone(10); }
void AnalyticsSdkSendEvent::Level20Completed() { LogMilestone(20); }
void AnalyticsSdkSendEvent::Level31Completed() { LogMilestone(31); }
void AnalyticsSdkSendEvent::Level50Completed() { LogMilestone(50); }
void AnalyticsSdkSendEvent::Level100Completed() { LogMilestone(100); }

// The table is checked first because LogMilestone returns nothing; it then looks the row up again.
// As in the attribution twin, true says that the number is a milestone.
bool AnalyticsSdkSendEvent::LevelMilestoneCompleted(int levelId) {
  if (!MilestoneOf(levelId)) return false;
  LogMilestone(levelId);
  return true;
}

void AnalyticsSdkSendEvent::ButtonExtraBottle(const std::string& levelId) {
  LogLevel(Name::BUTTON_EXTRA_BOTTLE, levelId);
}
void AnalyticsSdkSendEvent::ButtonUndo(const std::string& levelId) { LogLevel(Name::BUTTON_UNDO, levelId); }
void AnalyticsSdkSendEvent::ButtonRestart(const std::string& levelId) { LogLevel(Name::BUTTON_RESTART, levelId); }
void AnalyticsSdkSendEvent::ButtonMenu(const std::string& levelId) { LogLevel(Name::BUTTON_MENU, levelId); }

// Time and count go out as text, matching the attribution event, and the solved literal is wrapped
// in std::string to give a text value too.
void AnalyticsSdkSendEvent::GameStats(const std::string& levelId, int timeSpent, int transfusionCount, bool solved) {
  Log(Name::GAME_STATS, {{FKey::LEVEL, levelId},
                         {FKey::TIME_SPENT, std::to_string(timeSpent)},
                         {FKey::TRANSFUSION_COUNT, std::to_string(transfusionCount)},
                         {FKey::SOLVED, std::string(SolvedText(solved))}});
}

// Sends a fixed status under the key that GdprPassed uses for the answer, while the attribution
// twin sends no status.
void AnalyticsSdkSendEvent::GdprSeen() { Log(Name::GDPR_SEEN, {{FKey::STATUS, std::string("Seen")}}); }
void AnalyticsSdkSendEvent::GdprPassed(const std::string& consentStatus) {
  Log(Name::GDPR_PASSED, {{FKey::STATUS, consentStatus}});
}
void AnalyticsSdkSendEvent::ContinueButtonAds(const std::string& levelId) {
  LogLevel(Name::CONTINUE_BUTTON_ADS, levelId);
}
void AnalyticsSdkSendEvent::RefreshButtonAds(const std::string& levelId) {
  LogLevel(Name::REFRESH_BUTTON_ADS, levelId);
}

// The amount stays a double and the level becomes a 64-bit integer, so neither is sent as text.
// Names come from both key sets, and the currency must stay in step with the one in the
// attribution twin.
void AnalyticsSdkSendEvent::MonetizationAdRevenue(double value, const std::string& network, const std::string& adFormat,
                                                  int levelId, const std::string& placement) {
  Log(Name::MONETIZATION_AD_REVENUE, {{FKey::NETWORK, network},
                                      {AKey::AD_FORMAT, adFormat},
                                      {AKey::VALUE, value},
                                      {AKey::CURRENCY, std::string("USD")},
                                      {FKey::LEVEL, std::int64_t{levelId}},
                                      {FKey::PLACEMENT, placement}});
}

bool AnalyticsSdkSendEvent::MonetizationAdNotShown(const std::string& placement, int countInRow,
                                                   const std::string& reason, const std::string& type,
                                                   const std::string& network, int errorCode) {
  // Uses SendIfInitialized instead of Log so that its bool result reaches the caller, which the
  // attribution twin does not offer.
  return AnalyticsSdkManager::SendIfInitialized(Name::MONETIZATION_AD_NOT_SHOWN,
                                                {{FKey::PLACEMENT, placement},
                                                 {FKey::COUNT_IN_ROW, std::to_string(countInRow)},
                                                 {FKey::REASON, reason},
                                                 {FKey::TYPE, type},
                                                 {FKey::NETWORK, network},
                                                 {FKey::ERROR_CODE, std::to_string(errorCode)}});
}

}  // namespace Lumivar
