// The consent kit: the region rule, the stored status read defensively, the collectors switched
// on a change, and the two errors of a direct enable.
#include <gtest/gtest.h>

#include <stdexcept>

#include "backend/core/consent_kit.h"
#include "backend/core/mono_utils.h"
#include "tests/support/log_capture.h"

namespace {

using namespace Tavrin::Consent;

// Records the calls it gets in order. With failEnable set it throws after recording, like a
// collector that breaks while starting.
struct Collector : IConsentApplicable {
  std::vector<std::string> calls;
  bool failEnable = false;
  void EnableUserDataCollection() override {
    calls.push_back("enable");
    if (failEnable) throw std::runtime_error("collector broke");
  }
  void DisableUserDataCollection() override { calls.push_back("disable"); }
  void DeleteUserData() override { calls.push_back("delete"); }
};

class Kit : public ::testing::Test {
 protected:
  // The kit gets the region through a callback that reads regionCode each time, so a test can move
  // the player by changing the field while the kit lives.
  std::unique_ptr<ConsentKit> Make(std::string region) {
    regionCode = std::move(region);
    return std::make_unique<ConsentKit>(ConsentKitSetup{&preferences, [this] { return regionCode; }});
  }
  // The fallback of -100 is no status, so a key that was never written cannot be mistaken for a
  // stored 0.
  std::int64_t Stored() const { return preferences.GetInt(ConsentKit::CONSENT_KIT_STATUS_KEY, -100); }

  TestSupport::LogCapture log;
  Engine::MemoryPreferences preferences;
  std::string regionCode;
};

TEST(RegionStatusTest, AffectedRegionsAreTheThirtyCodesInAnyCase) {
  // The match is on whole two-letter country codes: uk counts as well as GB, but the language code
  // en and the three-letter DEU do not.
  const std::pair<const char*, bool> cases[] = {{"de", true},  {"DE", true},  {"El", true},  {"uk", true},
                                                {"GB", true},  {"CH", false}, {"NO", false}, {"US", false},
                                                {"en", false}, {"DEU", false}};
  for (const auto& [code, affected] : cases) EXPECT_EQ(RegionStatus(code).IsAffected, affected) << code;
  EXPECT_EQ(RegionStatus("de").CountryCode, "DE");
  EXPECT_EQ(RegionStatus::affectedCountryCodes().size(), 30u);
}

TEST_F(Kit, TheRulesApplyInAffectedRegionsAndWhereTheRegionIsUnknown) {
  // An empty region means it is unknown and is treated like an affected one, the stricter choice.
  // No status is stored, so personal data may be collected just where the rules do not apply.
  const std::pair<const char*, bool> cases[] = {{"de", true}, {"", true}, {"CH", false}, {"NO", false}, {"US", false}};
  for (const auto& [code, applicable] : cases) {
    auto kit = Make(code);
    EXPECT_EQ(kit->IsGdprApplicable(), applicable) << code;
    EXPECT_EQ(kit->CanCollectPersonalInfo(), !applicable) << code << ": nothing consented yet";
  }
}

TEST_F(Kit, StoredValuesOutsideTheStatusesReadAsUnknownAndAreWrittenBackAsZero) {
  // The field after is what the store must hold once a kit has read it. For example, 7 reads as
  // Unknown and is replaced by 0, while 1 stays 1.
  struct Case {
    std::optional<std::int64_t> stored;
    ConsentStatus status;
    std::int64_t after;
  } cases[] = {
      {std::nullopt, ConsentStatus::Unknown, 0}, {0, ConsentStatus::Unknown, 0}, {1, ConsentStatus::Denied, 1},
      {2, ConsentStatus::Consented, 2},          {7, ConsentStatus::Unknown, 0}, {-1, ConsentStatus::Unknown, 0}};
  for (const auto& c : cases) {
    // Clears what the previous case wrote back; otherwise the case without a stored value would
    // find a 0.
    preferences.DeleteAll();
    if (c.stored) preferences.SetInt(ConsentKit::CONSENT_KIT_STATUS_KEY, *c.stored);
    auto kit = Make("DE");
    EXPECT_EQ(kit->GetConsentStatus(), c.status) << c.stored.value_or(-99);
    EXPECT_EQ(Stored(), c.after) << c.stored.value_or(-99);
  }
  EXPECT_TRUE(log.Contains("7 is not a status"));
  // A value of another type (a damaged store) is no status either.
  preferences.SetString(ConsentKit::CONSENT_KIT_STATUS_KEY, "Consented");
  EXPECT_EQ(Make("DE")->GetConsentStatus(), ConsentStatus::Unknown);
  EXPECT_EQ(Stored(), 0);
}

TEST_F(Kit, AgreeingEnablesTheCollectorsAndRaisesTheChangeOnce) {
  auto kit = Make("DE");
  Collector first, second;
  kit->Add(first);
  kit->Add(second);
  EXPECT_TRUE(first.calls.empty()) << "registering calls nothing";
  int changes = 0;
  auto subscription = kit->OnConsentStatusDidChangeEvent.Attach([&] { ++changes; });
  kit->GrantConsent();
  EXPECT_EQ(first.calls, std::vector<std::string>{"enable"});
  EXPECT_EQ(second.calls, std::vector<std::string>{"enable"});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Stored(), 2);
  // The same status again: rewritten, nothing applied, no event.
  preferences.SetInt(ConsentKit::CONSENT_KIT_STATUS_KEY, 0);
  // The store was set to 0 behind the kit's back. The kit still holds Consented, so it writes 2
  // again but sees no change, and the collectors and the event stay quiet.
  kit->GrantConsent();
  EXPECT_EQ(Stored(), 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(first.calls.size(), 1u);
  kit->RevokeConsent();
  EXPECT_EQ(first.calls.back(), "disable");
  EXPECT_EQ(changes, 2);
}

TEST_F(Kit, ACollectorThatFailsToStartDoesNotStopTheOthers) {
  auto kit = Make("US");
  Collector broken, fine;
  broken.failEnable = true;
  // The broken collector is added first, so the other is reached only if the exception is caught
  // for each collector separately.
  kit->Add(broken);
  kit->Add(fine);
  EXPECT_NO_THROW(kit->GrantConsent());
  EXPECT_EQ(fine.calls, std::vector<std::string>{"enable"});
  EXPECT_TRUE(log.Contains("collector broke"));
}

TEST_F(Kit, ADirectEnableNamesAnUndecidedOrDeniedConsent) {
  struct Case {
    const char* region;
    ConsentStatus status;
    const char* error;  // nullptr: enables
  } cases[] = {{"DE", ConsentStatus::Unknown, "undetermined"},
               {"DE", ConsentStatus::Denied, "denied"},
               {"DE", ConsentStatus::Consented, nullptr},
               {"US", ConsentStatus::Denied, nullptr}};
  // The status must be stored before the kit is made, because a living kit takes up a changed
  // value on focus. Denied in the US still enables, as the rules do not apply there.
  for (const auto& c : cases) {
    preferences.SetInt(ConsentKit::CONSENT_KIT_STATUS_KEY, static_cast<int>(c.status));
    auto kit = Make(c.region);
    Collector collector;
    kit->Add(collector);
    if (!c.error) {
      EXPECT_NO_THROW(kit->EnableUserDataCollection());
      EXPECT_EQ(collector.calls, std::vector<std::string>{"enable"});
    } else if (std::string(c.error) == "denied") {
      // Denied and undecided have their own exception types, so a caller can tell a refusal from a
      // question not yet answered.
      EXPECT_THROW(kit->EnableUserDataCollection(), ConsentKitDeniedException);
    } else {
      EXPECT_THROW(kit->EnableUserDataCollection(), ConsentKitNotDeterminedException);
    }
  }
}

TEST_F(Kit, OnFocusTheStatusIsReadAgainOrADenialOutsideTheRulesIsForgotten) {
  preferences.SetInt(ConsentKit::CONSENT_KIT_STATUS_KEY, 1);
  auto kit = Make("DE");
  preferences.SetInt(ConsentKit::CONSENT_KIT_STATUS_KEY, 2);  // answered elsewhere meanwhile
  // The event is static and reaches the kit without a direct call. The kit, made with Denied, now
  // reads the 2 from the store.
  Tavrin::Core::MonoUtils::OnApplicationFocused.Raise();
  EXPECT_EQ(kit->GetConsentStatus(), ConsentStatus::Consented);
  kit->RevokeConsent();
  regionCode = "CH";  // the player travelled
  Tavrin::Core::MonoUtils::OnApplicationFocused.Raise();
  // Outside the affected regions a denial is reset to Unknown on focus, whereas the consent
  // granted next survives the same event.
  EXPECT_EQ(kit->GetConsentStatus(), ConsentStatus::Unknown);
  kit->GrantConsent();
  Tavrin::Core::MonoUtils::OnApplicationFocused.Raise();
  EXPECT_EQ(kit->GetConsentStatus(), ConsentStatus::Consented) << "a consent stays";
}

TEST(ConsentKitShared, NeedsItsEnvironmentAndIsReplacedWithIt) {
  // Shared state is static, so it is emptied first. An environment without preferences and region
  // makes Shared() throw instead of returning a half-built kit.
  ConsentKit::SetSharedEnvironment({});
  EXPECT_THROW(ConsentKit::Shared(), std::invalid_argument);
  Engine::MemoryPreferences preferences;
  preferences.SetInt(ConsentKit::CONSENT_KIT_STATUS_KEY, 2);
  ConsentKit::SetSharedEnvironment({&preferences, [] { return std::string("FR"); }});
  EXPECT_EQ(ConsentKit::Shared().GetConsentStatus(), ConsentStatus::Consented);
  // Repeated calls return the same kit, so collectors and subscriptions added through one are seen
  // through another.
  EXPECT_EQ(&ConsentKit::Shared(), &ConsentKit::Shared());
  // The environment holds a pointer to the local preferences, which end with this test, so it must
  // be dropped before they do.
  ConsentKit::SetSharedEnvironment({});
}

}  // namespace
