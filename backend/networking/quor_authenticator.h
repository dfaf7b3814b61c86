// QuorAuthenticator: adds the backend's headers to every request, in this order —
// "Accept-Language" (the first 6 preferred languages, "_" turned to "-", weighted q=1, 0.9, …),
// "Authorization" ("Bearer " + token), "Accept", "User-Agent", "Accept-Encoding" and
// "X-Client-Time" (local time, "2024-03-05T14:07:09").
//
// The user agent is built once per process, on the first authenticator made, and written to the
// log as "USER-AGENT: ..."; the token is never logged.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backend/networking/authenticator.h"
#include "backend/networking/device_info.h"
#include "engine/core/clock.h"

namespace Tavrin::Networking {

// What the user agent is made of.
struct UserAgentParts {
  std::string applicationId;
  std::string appVersion;
  std::string buildNumber;
  std::string devicePlatform;  // "Phone", "Tablet", "Desktop", …
  std::string deviceModel;
  std::string operatingSystem;  // already chosen for editor or device
};

class QuorAuthenticator final : public IAuthenticator {
 public:
  static constexpr const char* SDK_VERSION = "NexumTorvel/1.0.0";
  static constexpr int MAX_LANGUAGES = 6;

  using DeviceInfoSource = std::function<DeviceInfo()>;
  using UserAgentSource = std::function<UserAgentParts()>;

  // `userAgentParts` is asked only if the process's user agent is not built yet (default: the
  // native bridge and the engine). `clock` gives the local time (default: the system's).
  QuorAuthenticator(std::string accessToken, DeviceInfoSource deviceInfo, UserAgentSource userAgentParts = {},
                    std::shared_ptr<const Engine::IWallClock> clock = nullptr);

  HttpRequestMessage Authenticate(const HttpSession& client, HttpRequestMessage request) override;

  static const std::string& userAgent();

  static std::string BuildUserAgent(const UserAgentParts& parts);
  static std::string AcceptLanguage(const std::vector<std::string>& preferredLanguages);
  static std::string ClientTime(Engine::SystemTime localTime);
  // Removes "(" through the last ")" (or to the end when no ")" follows it).
  static std::string RemoveBraces(const std::string& text);
  static UserAgentParts DefaultUserAgentParts();

 private:
  std::string _accessToken;
  DeviceInfoSource _deviceInfo;
  std::shared_ptr<const Engine::IWallClock> _clock;
};

}  // namespace Tavrin::Networking
