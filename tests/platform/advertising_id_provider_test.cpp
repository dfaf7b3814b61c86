// The desktop advertising-identifier stand-in: stable identifier, tracking setting, answers
// from its own thread.
#include "platform/advertising_id/desktop_advertising_id_provider.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "tests/support/seeded_random.h"

namespace Platform {
namespace {

struct Answer {
  std::string identifier;
  bool trackingAllowed = false;
  std::string error;
  std::thread::id thread;
};

Answer Ask(IAdvertisingIdProvider& provider) {
  std::promise<Answer> promise;
  provider.RequestAdvertisingId([&promise](const std::string& id, bool allowed, const std::string& error) {
    promise.set_value({id, allowed, error, std::this_thread::get_id()});
  });
  return promise.get_future().get();
}

TEST(DesktopAdvertisingIdProviderTest, TheIdentifierIsMadeOnceAndKeptInTheStore) {
  TestSupport::SeededRandom seeded;
  Engine::MemoryPreferences preferences;
  std::string first;
  {
    DesktopAdvertisingIdProvider provider(preferences);
    first = provider.Identifier();
    EXPECT_TRUE(DesktopAdvertisingIdProvider::IsValidIdentifier(first)) << first;
    EXPECT_EQ(first[14], '4') << "a version 4 identifier";
  }
  DesktopAdvertisingIdProvider again(preferences);
  EXPECT_EQ(again.Identifier(), first);
  EXPECT_GE(preferences.SaveCount(), 1) << "made durable at once";
}

TEST(DesktopAdvertisingIdProviderTest, ADamagedStoredIdentifierIsReplaced) {
  for (const char* stored : {"", "not-an-id", DesktopAdvertisingIdProvider::ZERO_IDENTIFIER}) {
    Engine::MemoryPreferences preferences;
    preferences.SetString(DesktopAdvertisingIdProvider::IDENTIFIER_KEY, stored);
    DesktopAdvertisingIdProvider provider(preferences);
    EXPECT_TRUE(DesktopAdvertisingIdProvider::IsValidIdentifier(provider.Identifier()));
    EXPECT_NE(provider.Identifier(), DesktopAdvertisingIdProvider::ZERO_IDENTIFIER);
  }
}

TEST(DesktopAdvertisingIdProviderTest, AnswersFromItsOwnThreadWithTheTrackingSetting) {
  Engine::MemoryPreferences preferences;
  DesktopAdvertisingIdProvider provider(preferences);
  Answer allowed = Ask(provider);
  EXPECT_EQ(allowed.identifier, provider.Identifier());
  EXPECT_TRUE(allowed.trackingAllowed);
  EXPECT_EQ(allowed.error, "");
  EXPECT_NE(allowed.thread, std::this_thread::get_id());

  provider.SetTrackingAllowed(false);
  Answer denied = Ask(provider);
  EXPECT_FALSE(denied.trackingAllowed);
  EXPECT_EQ(denied.identifier, DesktopAdvertisingIdProvider::ZERO_IDENTIFIER);
  EXPECT_FALSE(DesktopAdvertisingIdProvider(preferences).TrackingAllowed()) << "the setting is kept";
}

}  // namespace
}  // namespace Platform
