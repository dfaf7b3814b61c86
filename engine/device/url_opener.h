// Opening a web address or a mail link in the user's programs. Only http, https and mailto
// addresses are opened, and only when they hold no spaces or control characters; anything else
// is refused with a logged warning. The desktop opener starts `xdg-open` with the address as
// its one argument (no shell), and does not wait for it: the helper is handed to the system to
// reap, so no thread of ours outlives the call.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// True for an address this game may hand to the system.
bool IsOpenableUrl(std::string_view url);

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // False when refused or the helper could not be started.
  virtual bool Open(const std::string& url) = 0;
};

class DesktopUrlOpener final : public IUrlOpener {
 public:
  // Starts argv[0] (looked up on PATH) with the arguments; false when it cannot be started.
  using Spawner = std::function<bool(const std::vector<std::string>& argv)>;
  explicit DesktopUrlOpener(std::string program = "xdg-open", Spawner spawner = {});
  bool Open(const std::string& url) override;

  // The default spawner: the program found on PATH, started through a middle process that ends
  // at once (the helper is adopted and reaped by the system); false when it could not start.
  static bool Spawn(const std::vector<std::string>& argv);

 private:
  std::string program_;
  Spawner spawner_;
};

// Records what would be opened (tests, the automation mode); applies the same checks.
class RecordingUrlOpener final : public IUrlOpener {
 public:
  bool Open(const std::string& url) override;
  std::vector<std::string> opened;
};

}  // namespace Engine
