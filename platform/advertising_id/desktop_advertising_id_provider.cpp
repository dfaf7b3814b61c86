/*
 * Keeps one advertising identifier and a tracking flag, both read from the preferences store at
 * construction. Requests work from the copies in memory, then post their answer to a queue. The
 * lock covers those copies, not the store.
 */
#include "platform/advertising_id/desktop_advertising_id_provider.h"

#include <cctype>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace Platform {
namespace {

std::string NewIdentifier() {
  Engine::RandomGenerator generator = Engine::Random::CreateFresh();
  unsigned words[4];
  for (auto& word : words) word = generator.NextU32();
  // Version 4, variant 1, as advertising identifiers are.
  words[1] = (words[1] & 0xFFFF0FFFu) | 0x00004000u;
  // Forces the top two bits to 10, so the fourth group starts with 8, 9, A or B: 0x7234ABCD
  // becomes 0xB234ABCD and prints as B234-ABCD.
  words[2] = (words[2] & 0x3FFFFFFFu) | 0x80000000u;
  char text[37];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%04X%08X", words[0], words[1] >> 16, words[1] & 0xFFFFu,
                words[2] >> 16, words[2] & 0xFFFFu, words[3]);
  return text;
}

}  // namespace

DesktopAdvertisingIdProvider::DesktopAdvertisingIdProvider(Engine::IPreferences& preferences,
                                                           Engine::MainThreadQueue::Poster answers)
    : _preferences(preferences),
      _answers(std::move(answers)),
      _identifier(LoadOrCreateIdentifier()),
      _trackingAllowed(_preferences.GetInt(TRACKING_ALLOWED_KEY, 1) != 0) {}

bool DesktopAdvertisingIdProvider::IsValidIdentifier(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Either letter case passes, and version digits are not checked. The cast matters because
    // isxdigit is undefined for negative char values.
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

std::string DesktopAdvertisingIdProvider::LoadOrCreateIdentifier() {
  std::string stored = _preferences.GetString(IDENTIFIER_KEY);
  // The zero identifier is well formed, so it needs its own test to be replaced.
  if (IsValidIdentifier(stored) && stored != ZERO_IDENTIFIER) return stored;
  if (!stored.empty()) Engine::Log::Warning("[Platform] Replacing a damaged advertising identifier");
  std::string fresh = NewIdentifier();
  _preferences.SetString(IDENTIFIER_KEY, fresh);
  _preferences.Save();
  return fresh;
}

std::string DesktopAdvertisingIdProvider::Identifier() const {
  std::lock_guard lock(_lock);
  return _identifier;
}

bool DesktopAdvertisingIdProvider::TrackingAllowed() const {
  std::lock_guard lock(_lock);
  return _trackingAllowed;
}

void DesktopAdvertisingIdProvider::SetTrackingAllowed(bool allowed) {
  {
    // The lock is released before the store is written, so a concurrent request does not wait for
    // the save.
    std::lock_guard lock(_lock);
    _trackingAllowed = allowed;
  }
  _preferences.SetInt(TRACKING_ALLOWED_KEY, allowed ? 1 : 0);
  _preferences.Save();
}

void DesktopAdvertisingIdProvider::RequestAdvertisingId(Callback callback) {
  if (!callback) return;
  // Read once, so the flag and the identifier in one answer agree even if the setting changes
  // meanwhile. An answer already posted keeps its old values.
  bool allowed = TrackingAllowed();
  std::string identifier = allowed ? Identifier() : std::string(ZERO_IDENTIFIER);
  // A plug-in answers later; the caller must not count on an answer inside the call.
  _answers.Post([callback = std::move(callback), identifier = std::move(identifier), allowed] {
    callback(identifier, allowed, std::string());
  });
}

}  // namespace Platform
