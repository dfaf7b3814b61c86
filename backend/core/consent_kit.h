// ConsentKit: keeps the user's consent to the collection of personal data for advertising and
// analytics. It decides whether the consent rules apply in the device's region, stores the
// decision, and switches the registered data collectors (IConsentApplicable) on or off when the
// decision changes.
//
// Contract:
// - The status lives in the preferences store under CONSENT_KIT_STATUS_KEY as an integer; a
//   missing key reads as Unknown, a value outside 0..2 reads as Unknown (logged) and is written
//   back as 0 at once.
// - Setting the status always rewrites the stored key; only a change applies it to the
//   collectors and raises OnConsentStatusDidChangeEvent (once).
// - Applying: rules apply and Denied → every collector disabled, in registration order (an
//   error reaches the caller); rules apply and Unknown → nothing; otherwise every collector is
//   enabled, an error of one of them logged and swallowed.
// - The rules apply when the region code is empty or affected (RegionStatus). The code comes
//   from the native bridge unless the setup gives its own source.
// - Each time the application gains focus (MonoUtils) the status is read again where the rules
//   apply; where they do not, a Denied becomes Unknown.
// - Collectors are not owned: one that goes away removes itself first (Remove).
// - Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/event.h"
#include "engine/core/preferences.h"

namespace Tavrin::Consent {

enum class ConsentStatus : std::int32_t { Unknown = 0, Denied = 1, Consented = 2 };

const char* ToString(ConsentStatus status);

struct RegionStatus {
  explicit RegionStatus(const std::string& countryCode);

  // The code in upper case.
  std::string CountryCode;
  bool IsAffected = false;

  // The 30 codes where the rules apply (Greece and the United Kingdom under two codes each).
  static const std::set<std::string>& affectedCountryCodes();
};

class IConsentApplicable {
 public:
  virtual ~IConsentApplicable() = default;
  virtual void EnableUserDataCollection() = 0;
  virtual void DisableUserDataCollection() = 0;
  virtual void DeleteUserData() = 0;
};

// An error with an optional inner error, as the kit's callers expect of its two error types.
class ConsentKitException : public std::runtime_error {
 public:
  ConsentKitException(const std::string& message, std::exception_ptr inner)
      : std::runtime_error(message), inner_(std::move(inner)) {}
  std::exception_ptr InnerException() const { return inner_; }

 private:
  std::exception_ptr inner_;
};

class ConsentKitDeniedException : public ConsentKitException {
 public:
  ConsentKitDeniedException() : ConsentKitDeniedException("The user denied consent") {}
  explicit ConsentKitDeniedException(const std::string& message, std::exception_ptr inner = nullptr)
      : ConsentKitException(message, std::move(inner)) {}
};

class ConsentKitNotDeterminedException : public ConsentKitException {
 public:
  ConsentKitNotDeterminedException() : ConsentKitNotDeterminedException("The user has not decided on consent") {}
  explicit ConsentKitNotDeterminedException(const std::string& message, std::exception_ptr inner = nullptr)
      : ConsentKitException(message, std::move(inner)) {}
};

struct ConsentKitSetup {
  // Where the status is stored; required.
  Engine::IPreferences* preferences = nullptr;
  // The device's region code; defaults to the native bridge's current locale region.
  std::function<std::string()> regionCode;
};

class ConsentKit {
 public:
  static constexpr const char* CONSENT_KIT_STATUS_KEY = "com.consent-kit.key.consent-status";

  // The process's kit, created on first use from the environment given to SetSharedEnvironment
  // (throws std::logic_error when none was given).
  static ConsentKit& Shared();
  // Replaces the process's kit: the next Shared() creates a new one over this environment.
  static void SetSharedEnvironment(ConsentKitSetup setup);

  explicit ConsentKit(ConsentKitSetup setup);
  ConsentKit(const ConsentKit&) = delete;
  ConsentKit& operator=(const ConsentKit&) = delete;

  Common::Event<> OnConsentStatusDidChangeEvent;

  ConsentStatus GetConsentStatus() const { return _consentStatus; }
  void SetConsentStatus(ConsentStatus status);
  bool IsGdprApplicable() const;
  bool CanCollectPersonalInfo() const;
  void GrantConsent() { SetConsentStatus(ConsentStatus::Consented); }
  void RevokeConsent() { SetConsentStatus(ConsentStatus::Denied); }

  void Add(IConsentApplicable& item);
  void Remove(IConsentApplicable& item);
  std::size_t ItemCount() const { return _items.size(); }

  // Throws ConsentKitNotDeterminedException / ConsentKitDeniedException where the rules apply
  // and the user has not consented.
  void EnableUserDataCollection();
  void DisableUserDataCollection();
  void UpdateConsentStatus();
  void NotifyConsentChanged() { OnConsentStatusDidChangeEvent.Raise(); }

 private:
  void ReadStoredStatus();
  void Apply();
  void EnableAll(bool swallowErrors);

  Engine::IPreferences& _preferences;
  std::function<std::string()> _regionCode;
  std::vector<IConsentApplicable*> _items;
  ConsentStatus _consentStatus = ConsentStatus::Unknown;
  Common::Subscription _focused;
};

}  // namespace Tavrin::Consent
