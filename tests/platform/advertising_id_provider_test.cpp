// The desktop advertising-identifier stand-in: stable identifier, tracking setting, answers
// later through the main-thread queue.
#include "platform/advertising_id/desktop_advertising_id_provider.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "tests/support/seeded_random.h"

namespace Platform {
namespace {

struct Answer {
  std::string identifier;
  bool trackingAllowed = false;
  std::string error;
  // The thread the callback ran on, compared by the tests with their own.
  std::thread::id thread;
};

// Asks, checks that nothing is answered inside the call, then drains the queue.
std::optional<Answer> Ask(IAdvertisingIdProvider& provider, Engine::MainThreadQueue& queue) {
  std::optional<Answer> answer;
  // The callback writes to a local of this function by reference. That holds because the queue is
  // drained before the function returns. If nothing was answered, the result is empty and the
  // caller's ASSERT_TRUE stops the test.
  provider.RequestAdvertisingId([&answer](const std::string& id, bool allowed, const std::string& error) {
    answer = Answer{id, allowed, error, std::this_thread::get_id()};
  });
  EXPECT_FALSE(answer) << "answered inside the call";
  queue.Drain();
  return answer;
}

TEST(DesktopAdvertisingIdProviderTest, TheIdentifierIsMadeOnceAndKeptInTheStore) {
  TestSupport::SeededRandom seeded;
  Engine::MemoryPreferences preferences;
  Engine::MainThreadQueue queue;
  std::string first;
  {
    // The first provider is gone before the second is made, so the identifier can reach the second
    // one only through the preferences.
    DesktopAdvertisingIdProvider provider(preferences, queue.MakePoster());
    first = provider.Identifier();
    EXPECT_TRUE(DesktopAdvertisingIdProvider::IsValidIdentifier(first)) << first;
    // In the 8-4-4-4-12 form the third group starts after 8 + 1 + 4 + 1 characters, at index 14,
    // and its first digit is the version.
    EXPECT_EQ(first[14], '4') << "a version 4 identifier";
  }
  DesktopAdvertisingIdProvider again(preferences, queue.MakePoster());
  EXPECT_EQ(again.Identifier(), first);
  EXPECT_GE(preferences.SaveCount(), 1) << "made durable at once";
}

TEST(DesktopAdvertisingIdProviderTest, ADamagedStoredIdentifierIsReplaced) {
  // Three kinds of bad value: nothing, text of the wrong form, and the identifier that is handed
  // out when tracking is denied.
  for (const char* stored : {"", "not-an-id", DesktopAdvertisingIdProvider::ZERO_IDENTIFIER}) {
    Engine::MemoryPreferences preferences;
    Engine::MainThreadQueue queue;
    // Stored before the provider is made, so that the provider finds it there.
    preferences.SetString(DesktopAdvertisingIdProvider::IDENTIFIER_KEY, stored);
    DesktopAdvertisingIdProvider provider(preferences, queue.MakePoster());
    EXPECT_TRUE(DesktopAdvertisingIdProvider::IsValidIdentifier(provider.Identifier()));
    EXPECT_NE(provider.Identifier(), DesktopAdvertisingIdProvider::ZERO_IDENTIFIER);
  }
}

TEST(DesktopAdvertisingIdProviderTest, AnswersOnTheMainThreadInTheNextDrainWithTheTrackingSetting) {
  Engine::MemoryPreferences preferences;
  Engine::MainThreadQueue queue;
  DesktopAdvertisingIdProvider provider(preferences, queue.MakePoster());
  std::optional<Answer> allowed = Ask(provider, queue);
  ASSERT_TRUE(allowed);
  EXPECT_EQ(allowed->identifier, provider.Identifier());
  EXPECT_TRUE(allowed->trackingAllowed);
  EXPECT_EQ(allowed->error, "");
  EXPECT_EQ(allowed->thread, std::this_thread::get_id());

  // The same provider is asked again, so the change must take effect without a new one. The real
  // identifier is then withheld.
  provider.SetTrackingAllowed(false);
  std::optional<Answer> denied = Ask(provider, queue);
  ASSERT_TRUE(denied);
  EXPECT_FALSE(denied->trackingAllowed);
  EXPECT_EQ(denied->identifier, DesktopAdvertisingIdProvider::ZERO_IDENTIFIER);
  // A fresh provider over the same preferences can know the setting only if it was written there.
  EXPECT_FALSE(DesktopAdvertisingIdProvider(preferences, queue.MakePoster()).TrackingAllowed())
      << "the setting is kept";
}

// The backend's pool may still ask while the game shuts down and its store is gone (a crash at
// exit once; the address sanitizer sees the read).
TEST(DesktopAdvertisingIdProviderTest, ARequestNeverReadsTheStore) {
  Engine::MainThreadQueue queue;
  auto preferences = std::make_unique<Engine::MemoryPreferences>();
  // Tracking is denied in the store before the provider is made, so an answer that allows it would
  // show that the setting was missed.
  preferences->SetInt(DesktopAdvertisingIdProvider::TRACKING_ALLOWED_KEY, 0);
  DesktopAdvertisingIdProvider provider(*preferences, queue.MakePoster());
  // From here on the provider holds a reference to a destroyed store. It can answer only from what
  // it took over when it was made.
  preferences.reset();
  std::optional<Answer> answer = Ask(provider, queue);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->trackingAllowed);
  EXPECT_EQ(answer->identifier, DesktopAdvertisingIdProvider::ZERO_IDENTIFIER);
}

TEST(DesktopAdvertisingIdProviderTest, AGoneQueueNeverAnswers) {
  Engine::MemoryPreferences preferences;
  Engine::MainThreadQueue::Poster orphan;
  {
    Engine::MainThreadQueue gone;
    // The poster outlives its queue, so what the provider posts has nowhere to run.
    orphan = gone.MakePoster();
  }
  DesktopAdvertisingIdProvider provider(preferences, orphan);
  bool answered = false;
  provider.RequestAdvertisingId([&answered](const std::string&, bool, const std::string&) { answered = true; });
  // The callback must not run inside the call either, as a fallback for the lost queue.
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace Platform
