// IAdvertisingIdProvider: the advertising-identifier plug-in. Asked for the identifier, it
// answers later through the callback with (identifier, tracking allowed, error text), on a
// thread of its choosing; it may answer more than once, or never. Asking may also fail at once
// (an error thrown from RequestAdvertisingId).
#pragma once

#include <functional>
#include <string>

namespace Platform {

class IAdvertisingIdProvider {
 public:
  using Callback = std::function<void(const std::string& identifier, bool trackingAllowed, const std::string& error)>;
  virtual ~IAdvertisingIdProvider() = default;
  virtual void RequestAdvertisingId(Callback callback) = 0;
};

}  // namespace Platform
