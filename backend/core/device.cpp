/*
 * Keeps one process-wide device object that asks the installed source for the identifier on every
 * call.
 */
#include "backend/core/device.h"

namespace Tavrin::Native {

Device& Device::Current() {
  static Device device;
  return device;
}

std::string Device::IDFV() const { return _idfvSource ? _idfvSource() : std::string(); }

void Device::SetIdfvSource(std::function<std::string()> source) { _idfvSource = std::move(source); }

}  // namespace Tavrin::Native
