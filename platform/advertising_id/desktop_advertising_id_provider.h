// DesktopAdvertisingIdProvider: the desktop stand-in. The identifier is an upper-case UUID made
// once and kept in the preferences store, so it is stable across runs; whether tracking is
// allowed is a setting kept there too (allowed until changed). It answers later, never inside
// the call: through the main-thread queue it is given (the frame loop's hand-off), on the main
// thread, in the next drain; when that queue is gone it never answers (callers time out). While
// tracking is not allowed it answers with the all-zero identifier, as devices do.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/main_thread_queue.h"
#include "engine/core/preferences.h"
#include "platform/advertising_id/advertising_id_provider.h"

namespace Platform {

class DesktopAdvertisingIdProvider final : public IAdvertisingIdProvider {
 public:
  static constexpr const char* IDENTIFIER_KEY = "platform.advertising_id";
  static constexpr const char* TRACKING_ALLOWED_KEY = "platform.advertising_tracking_allowed";
  static constexpr const char* ZERO_IDENTIFIER = "00000000-0000-0000-0000-000000000000";

  // The store is read here and written by SetTrackingAllowed only: a request (the backend's
  // pool asks from its threads, even while the game shuts down) never touches it. The poster
  // may outlive its queue.
  DesktopAdvertisingIdProvider(Engine::IPreferences& preferences, Engine::MainThreadQueue::Poster answers);

  void RequestAdvertisingId(Callback callback) override;

  std::string Identifier() const;
  bool TrackingAllowed() const;
  void SetTrackingAllowed(bool allowed);

  static bool IsValidIdentifier(const std::string& text);

 private:
  std::string LoadOrCreateIdentifier();

  Engine::IPreferences& _preferences;
  Engine::MainThreadQueue::Poster _answers;
  mutable std::mutex _lock;
  std::string _identifier;
  bool _trackingAllowed = true;
};

}  // namespace Platform
