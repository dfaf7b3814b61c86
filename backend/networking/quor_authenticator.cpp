/*
 * Stamps requests with identity headers: the bearer token, the languages, the client time and a
 * user agent shared by the whole process. The first constructor or userAgent call builds that
 * text, and parts given later are ignored. Since each constructor makes sure it exists,
 * Authenticate can read it without a lock. Device information and the clock are asked anew for
 * every request.
 */
#include "backend/networking/quor_authenticator.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "backend/core/device.h"
#include "backend/core/native_utilities.h"
#include "backend/core/quor_core.h"
#include "engine/core/log.h"
#include "lumivar/build_settings.h"

namespace Tavrin::Networking {
namespace {

std::once_flag userAgentBuilt;
std::string& UserAgentText() {
  static std::string text;
  return text;
}

void EnsureUserAgent(const QuorAuthenticator::UserAgentSource& parts) {
  // Concurrent callers wait here until the text is complete. If gathering the parts throws, the
  // flag stays unset and the next caller tries again.
  std::call_once(userAgentBuilt, [&] {
    UserAgentText() = QuorAuthenticator::BuildUserAgent(parts ? parts() : QuorAuthenticator::DefaultUserAgentParts());
    Engine::Log::Info("USER-AGENT: {}", UserAgentText());
  });
}

std::string Without(std::string text, char removed) {
  std::erase(text, removed);
  return text;
}

}  // namespace

QuorAuthenticator::QuorAuthenticator(std::string accessToken, DeviceInfoSource deviceInfo,
                                     UserAgentSource userAgentParts, std::shared_ptr<const Engine::IWallClock> clock)
    : _accessToken(std::move(accessToken)), _deviceInfo(std::move(deviceInfo)), _clock(std::move(clock)) {
  if (!_clock) _clock = std::make_shared<Engine::SystemWallClock>();
  EnsureUserAgent(userAgentParts);
}

const std::string& QuorAuthenticator::userAgent() {
  EnsureUserAgent({});
  return UserAgentText();
}

std::string QuorAuthenticator::RemoveBraces(const std::string& text) {
  auto open = text.find('(');
  if (open == std::string::npos) return text;
  // Searching from the end removes nested groups in one cut: "Phone (a (b)) X" becomes "Phone  X",
  // with both spaces kept. When no bracket closes after the first opening one, everything from
  // that one on is dropped.
  auto close = text.rfind(')');
  if (close != std::string::npos && close > open) return text.substr(0, open) + text.substr(close + 1);
  return text.substr(0, open);
}

std::string QuorAuthenticator::BuildUserAgent(const UserAgentParts& parts) {
  // Slashes and parentheses are separators in this format, so the model loses its own: "A/B (C)"
  // goes in as "AB " with its trailing space.
  return parts.applicationId + "/" + parts.appVersion + " (build: " + parts.buildNumber + "; " + parts.devicePlatform +
         "/" + RemoveBraces(Without(parts.deviceModel, '/')) + "; " + parts.operatingSystem + ") " + SDK_VERSION;
}

UserAgentParts QuorAuthenticator::DefaultUserAgentParts() {
  UserAgentParts parts;
  parts.applicationId = BuildSettings::APPLICATION_ID;
  parts.appVersion = BuildSettings::VERSION;
  parts.buildNumber = Native::NativeUtilities::AppBuildNumber();
  parts.devicePlatform = Native::NativeUtilities::DevicePlatform();
  parts.deviceModel = DeviceInfoSources{}.WithDefaults().deviceModel();
  // In the editor the host's own system is not reported; a fixed text stands for the configured
  // device platform instead.
  if (Native::Device::IS_EDITOR) {
    parts.operatingSystem =
        Core::QuorCore::Shared().DevicePlatform() == Core::QuorDevicePlatform::Android ? "Android 25" : "iOS 13.0.0";
  } else {
    parts.operatingSystem = RemoveBraces(Native::NativeUtilities::OperatingSystem());
  }
  return parts;
}

std::string QuorAuthenticator::AcceptLanguage(const std::vector<std::string>& preferredLanguages) {
  std::string value;
  for (std::size_t i = 0; i < preferredLanguages.size() && i < MAX_LANGUAGES; ++i) {
    std::string language = preferredLanguages[i];
    for (char& c : language) {
      // Language tags join their parts with hyphens, so "en_US" followed by "de" gives "en-US;q=1,
      // de;q=0.9".
      if (c == '_') c = '-';
    }
    // Weights in tenths, written without locale: 1, 0.9, … 0.5.
    int tenths = 10 - static_cast<int>(i);
    std::string q = tenths == 10 ? "1" : "0." + std::to_string(tenths);
    if (!value.empty()) value += ", ";
    value += language + ";q=" + q;
  }
  return value;
}

std::string QuorAuthenticator::ClientTime(Engine::SystemTime localTime) {
  // Floored first because to_time_t may round: 12:00:59.9 must print as 12:00:59. Flooring also
  // rounds down for instants before 1970, where truncation would round up.
  std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(localTime));
  std::tm parts{};
  gmtime_r(&seconds, &parts);  // the instant is already local: format it without a zone
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

HttpRequestMessage QuorAuthenticator::Authenticate(const HttpSession&, HttpRequestMessage request) {
  // Without a source, a default-constructed DeviceInfo supplies the languages. An empty list still
  // adds the header, with an empty value.
  DeviceInfo info = _deviceInfo ? _deviceInfo() : DeviceInfo();
  request.headers.AddWithoutValidation("Accept-Language", AcceptLanguage(info.PreferredLanguages()));
  request.headers.Add("Authorization", "Bearer " + _accessToken);
  request.headers.Add("Accept", "application/json");
  request.headers.Add("User-Agent", UserAgentText());
  // Only what the transport decodes is advertised (never "compress", which it cannot decode).
  request.headers.Add("Accept-Encoding", "gzip;q=1.0, deflate;q=0.5");
  // The value carries no zone offset, so the receiver sees the device's wall-clock time and not an
  // absolute instant.
  request.headers.Add("X-Client-Time", ClientTime(_clock->LocalNow()));
  return request;
}

}  // namespace Tavrin::Networking
