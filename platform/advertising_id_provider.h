// IAdvertisingIdProvider: the advertising-identifier plug-in. Asked for the identifier, it
// answers later through the callback with (identifier, tracking allowed, error text), on a
// thread of its choosing; it may answer more than once, or never. Asking may also fail at once
// (an error thrown from RequestAdvertisingId).
//
// DesktopAdvertisingIdProvider: the desktop stand-in. The identifier is an upper-case UUID made
// once and kept in the preferences store, so it is stable across runs; whether tracking is
// allowed is a setting kept there too (allowed until changed). It answers on its own thread, so
// callers never rely on a synchronous answer. While tracking is not allowed it answers with the
// all-zero identifier, as devices do.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/preferences.h"

namespace Platform {

class IAdvertisingIdProvider {
 public:
  using Callback = std::function<void(const std::string& identifier, bool trackingAllowed, const std::string& error)>;
  virtual ~IAdvertisingIdProvider() = default;
  virtual void RequestAdvertisingId(Callback callback) = 0;
};

class DesktopAdvertisingIdProvider final : public IAdvertisingIdProvider {
 public:
  static constexpr const char* IDENTIFIER_KEY = "platform.advertising_id";
  static constexpr const char* TRACKING_ALLOWED_KEY = "platform.advertising_tracking_allowed";
  static constexpr const char* ZERO_IDENTIFIER = "00000000-0000-0000-0000-000000000000";

  // The store must outlive the provider.
  explicit DesktopAdvertisingIdProvider(Engine::IPreferences& preferences);

  void RequestAdvertisingId(Callback callback) override;

  std::string Identifier() const;
  bool TrackingAllowed() const;
  void SetTrackingAllowed(bool allowed);

  static bool IsValidIdentifier(const std::string& text);

 private:
  std::string LoadOrCreateIdentifier();

  Engine::IPreferences& _preferences;
  mutable std::mutex _lock;
  std::string _identifier;
};

}  // namespace Platform
