/*
 * Holds the consent status in memory and in the preferences, and drives the registered collectors
 * from it. Changes go through SetConsentStatus, which stores the value, then has Apply weigh it
 * against the region, then raises the event. Construction and each focus gain feed the stored
 * value through that same path. EnableUserDataCollection is the strict entry: it throws where
 * Apply would quietly hold back.
 */
#include "backend/core/consent_kit.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>

#include "backend/core/mono_utils.h"
#include "backend/core/native_utilities.h"
#include "engine/core/log.h"

namespace Tavrin::Consent {
namespace {

std::mutex sharedMutex;
std::unique_ptr<ConsentKit> sharedKit;
std::optional<ConsentKitSetup> sharedSetup;

std::string Upper(std::string text) {
  // Taken as unsigned char because toupper is undefined for negative char values.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

const char* ToString(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::Denied:
      return "Denied";
    case ConsentStatus::Consented:
      return "Consented";
  }
  return "Unknown";
}

// CountryCode is declared before IsAffected and so is initialised first; the lookup relies on its
// upper-case form: "de" becomes "DE" and matches.
RegionStatus::RegionStatus(const std::string& countryCode)
    : CountryCode(Upper(countryCode)), IsAffected(affectedCountryCodes().contains(CountryCode)) {}

const std::set<std::string>& RegionStatus::affectedCountryCodes() {
  static const std::set<std::string> codes = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR",
                                              "DE", "GR", "EL", "HU", "IE", "IT", "LV", "LT", "LU", "MT",
                                              "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB", "UK"};
  return codes;
}

ConsentKit& ConsentKit::Shared() {
  std::lock_guard lock(sharedMutex);
  if (!sharedKit) {
    if (!sharedSetup) throw std::logic_error("ConsentKit: no preferences store was given (SetSharedEnvironment)");
    sharedKit = std::make_unique<ConsentKit>(*sharedSetup);
  }
  return *sharedKit;
}

void ConsentKit::SetSharedEnvironment(ConsentKitSetup setup) {
  std::lock_guard lock(sharedMutex);
  // Destroys the current kit, so references obtained from Shared() before this call must no longer
  // be used.
  sharedKit.reset();
  sharedSetup = std::move(setup);
}

ConsentKit::ConsentKit(ConsentKitSetup setup)
    : _preferences(setup.preferences ? *setup.preferences
                                     : throw std::invalid_argument("ConsentKit: a preferences store is required")),
      _regionCode(setup.regionCode ? std::move(setup.regionCode)
                                   : [] { return Native::NativeUtilities::CurrentLocaleRegionCode(); }) {
  // Needs both members above, because a stored Denied or Consented runs Apply, which asks for the
  // region. No collector is registered yet, so this only sets the status.
  ReadStoredStatus();
  _focused = Core::MonoUtils::OnApplicationFocused.Attach([this] { UpdateConsentStatus(); });
}

void ConsentKit::ReadStoredStatus() {
  const std::int64_t stored = _preferences.GetInt(CONSENT_KIT_STATUS_KEY, 0);
  ConsentStatus status = ConsentStatus::Unknown;
  if (stored >= 0 && stored <= 2) {
    status = static_cast<ConsentStatus>(stored);
  } else {
    Engine::Log::Warning("[QUOR] The stored consent status {} is not a status; it reads as Unknown", stored);
  }
  SetConsentStatus(status);
}

void ConsentKit::SetConsentStatus(ConsentStatus status) {
  _preferences.SetInt(CONSENT_KIT_STATUS_KEY, static_cast<std::int64_t>(status));
  _preferences.Save();
  if (status == _consentStatus) return;
  // Assigned before Apply, which reads it; the event comes last, so its handlers run after the
  // collectors have been switched.
  _consentStatus = status;
  Apply();
  OnConsentStatusDidChangeEvent.Raise();
}

bool ConsentKit::IsGdprApplicable() const {
  std::string code;
  try {
    code = _regionCode();
  } catch (const std::exception& e) {
    // Not knowing where the device is counts as being where the rules apply.
    Engine::Log::Warning("[QUOR] The region code is unavailable ({}); consent rules apply", e.what());
  }
  // A failed lookup leaves the code empty and so ends up here as applicable. "us" becomes "US", is
  // not in the set, and gives false.
  return code.empty() || RegionStatus(code).IsAffected;
}

bool ConsentKit::CanCollectPersonalInfo() const {
  return !IsGdprApplicable() || _consentStatus == ConsentStatus::Consented;
}

// Registering does not apply the current status: a collector added after consent stays as it is
// until the next status change or enable call. Adding it twice makes it switch twice.
void ConsentKit::Add(IConsentApplicable& item) { _items.push_back(&item); }

// Drops every entry for this collector, and does nothing when it was not registered.
void ConsentKit::Remove(IConsentApplicable& item) { std::erase(_items, &item); }

void ConsentKit::Apply() {
  const bool applicable = IsGdprApplicable();
  if (applicable && _consentStatus == ConsentStatus::Denied) {
    DisableUserDataCollection();
  } else if (applicable && _consentStatus == ConsentStatus::Unknown) {
    return;
  } else {
    // Reached with Consented, or with any status outside the affected regions, Denied included.
    EnableAll(true);
  }
}

void ConsentKit::EnableAll(bool swallowErrors) {
  const auto items = _items;  // a collector may register another while being enabled
  // Walks the copy, so a collector registered during this loop is not enabled by it.
  for (IConsentApplicable* item : items) {
    // Without swallowing, the first collector that throws ends the loop and those after it are not
    // enabled.
    if (!swallowErrors) {
      item->EnableUserDataCollection();
      continue;
    }
    try {
      item->EnableUserDataCollection();
    } catch (const std::exception& e) {
      Engine::Log::Error("[QUOR] A data collector failed to start: {}", e.what());
    }
  }
}

void ConsentKit::EnableUserDataCollection() {
  if (IsGdprApplicable()) {
    if (_consentStatus == ConsentStatus::Unknown) throw ConsentKitNotDeterminedException();
    if (_consentStatus == ConsentStatus::Denied) throw ConsentKitDeniedException();
  }
  EnableAll(false);
}

void ConsentKit::DisableUserDataCollection() {
  // Copied so that a collector adding or removing entries meanwhile does not invalidate the
  // iteration.
  const auto items = _items;
  for (IConsentApplicable* item : items) item->DisableUserDataCollection();
}

void ConsentKit::UpdateConsentStatus() {
  if (IsGdprApplicable()) {
    // Picks up a key changed elsewhere: with Unknown in memory and 2 stored, the collectors are
    // enabled and the event is raised. An equal value changes nothing beyond rewriting the key.
    ReadStoredStatus();
  } else if (_consentStatus == ConsentStatus::Denied) {
    // Since the rules do not apply here, the Apply that follows this change enables the collectors
    // even though the new status is Unknown.
    SetConsentStatus(ConsentStatus::Unknown);
  }
}

}  // namespace Tavrin::Consent
