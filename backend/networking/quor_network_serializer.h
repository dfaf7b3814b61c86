// QuorNetworkSerializer: the backend's body and reply format. Bodies are the default JSON with
// the device fields appended after the caller's members — "vendor_id" and "idfv" (the device
// identifier, when known), "open_id" and "idfa" (the advertising identifier, only while ad
// tracking is allowed). A caller's parameter with one of those four names fails serialization.
// A reply that is a JSON object with an "error" member fails with QuorNetworkException; any
// other reply reads as the default JSON deserializer reads it.
#pragma once

#include <functional>

#include "backend/networking/default_json_serializer.h"
#include "backend/networking/device_info.h"

namespace Tavrin::Networking {

class QuorNetworkSerializer : public DefaultJsonSerializer {
 public:
  using DeviceInfoSource = std::function<DeviceInfo()>;

  // The device information read at every serialization; by default the shared facade's.
  explicit QuorNetworkSerializer(DeviceInfoSource deviceInfo = {});

  HttpContent Serialize(const ParameterMap* parameters) override;
  Value Deserialize(std::string_view text) override;

 private:
  DeviceInfoSource _deviceInfo;
};

}  // namespace Tavrin::Networking
