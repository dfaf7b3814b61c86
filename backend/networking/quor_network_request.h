// QuorNetworkRequest: a request of the backend. The (path, method) form is addressed to the
// facade's current server (read when the request is made) and uses the backend serializer for
// body and reply; the five-argument form is a plain request of the facade's kind. The static
// factories make the backend's calls with the caller's parameters in order.
//
// Prepare(): for methods without a body, adds the device's "idfv", "idfa" and "device_region" as
// URI parameters from the facade's current device information (absent values stay out of the
// query); POST and PUT get their device fields from the serializer instead.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backend/networking/network_request.h"
#include "backend/networking/quor_network_serializer.h"

namespace Tavrin::Networking {

class QuorNetworkRequest : public NetworkRequest {
 public:
  static std::shared_ptr<QuorNetworkSerializer> quorSerializer();

  QuorNetworkRequest(std::optional<std::string> baseUri, std::optional<std::string> path,
                     std::optional<std::string> method, std::shared_ptr<ISerializer> serializer,
                     std::shared_ptr<IDeserializer> deserializer);
  QuorNetworkRequest(std::string path, std::string method);

  void Prepare() override;
  void AddDeviceInfoParameters();

  static std::shared_ptr<QuorNetworkRequest> StartSessionRequest(const ParameterMap* parameters = nullptr);
  static std::shared_ptr<QuorNetworkRequest> SendEvent(const ParameterMap* parameters = nullptr);
  static std::shared_ptr<QuorNetworkRequest> NewEventRequest(const ParameterMap* parameters = nullptr);
  static std::shared_ptr<QuorNetworkRequest> GetCampaignsRequest(const ParameterMap* parameters = nullptr);
  static std::shared_ptr<QuorNetworkRequest> GetFeaturesRequest(const ParameterMap* parameters = nullptr);
  static std::shared_ptr<QuorNetworkRequest> UpdateConsentsRequest(const ParameterMap* parameters = nullptr);
  static std::shared_ptr<QuorNetworkRequest> DeviceToken(const std::string& token,
                                                         const ParameterMap* parameters = nullptr);

 private:
  static std::shared_ptr<QuorNetworkRequest> Make(const char* path, const char* method, const ParameterMap* parameters);
};

}  // namespace Tavrin::Networking
