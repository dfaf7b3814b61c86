/*
 * Builds requests addressed to the backend and gives them their device fields. Most factories pass
 * a fixed path and method to Make, which constructs the request and then adds the caller's
 * parameters; DeviceToken does this itself so that its own parameter goes in first. The server
 * address is fixed at construction, while the device fields are read later, in Prepare, which the
 * facade calls once it has gathered fresh device information.
 */
#include "backend/networking/quor_network_request.h"

#include "backend/networking/http_message.h"
#include "backend/networking/quor_networking.h"

namespace Tavrin::Networking {

// The function-local static is initialised once even when threads race here, so requests made
// through the (path, method) form share one serializer for both directions.
std::shared_ptr<QuorNetworkSerializer> QuorNetworkRequest::quorSerializer() {
  static auto serializer = std::make_shared<QuorNetworkSerializer>();
  return serializer;
}

QuorNetworkRequest::QuorNetworkRequest(std::optional<std::string> baseUri, std::optional<std::string> path,
                                       std::optional<std::string> method, std::shared_ptr<ISerializer> serializer,
                                       std::shared_ptr<IDeserializer> deserializer)
    : NetworkRequest(std::move(baseUri), std::move(path), std::move(method), std::move(serializer),
                     std::move(deserializer)) {}

// The current server has no address until Configure has stored one, so make these requests after
// that point: the address is not looked up again here.
QuorNetworkRequest::QuorNetworkRequest(std::string path, std::string method)
    : NetworkRequest(QuorNetworking::Shared().CurrentServer().Uri(), std::move(path), std::move(method),
                     quorSerializer(), quorSerializer()) {}

void QuorNetworkRequest::Prepare() {
  // A request with no method at all counts as one without a body, so it gets the URI parameters
  // too.
  if (!Method() || !IsBodyMethod(*Method())) AddDeviceInfoParameters();
}

void QuorNetworkRequest::AddDeviceInfoParameters() {
  DeviceInfo info = QuorNetworking::Shared().DeviceInfo();
  // An unknown identifier becomes a JSON null, which keeps it distinct from an empty string.
  auto text = [](const std::optional<std::string>& value) { return value ? Value(*value) : Value(nullptr); };
  AddUriParameter("idfv", text(info.Idfv()));
  AddUriParameter("idfa", text(info.Idfa()));
  AddUriParameter("device_region", Value(info.Region()));
}

std::shared_ptr<QuorNetworkRequest> QuorNetworkRequest::Make(const char* path, const char* method,
                                                             const ParameterMap* parameters) {
  auto request = std::make_shared<QuorNetworkRequest>(path, method);
  request->AddParameters(parameters);
  return request;
}

std::shared_ptr<QuorNetworkRequest> QuorNetworkRequest::StartSessionRequest(const ParameterMap* parameters) {
  return Make("nexum/api/sessions", "POST", parameters);
}
std::shared_ptr<QuorNetworkRequest> QuorNetworkRequest::SendEvent(const ParameterMap* parameters) {
  return Make("nexum/api/event/new", "POST", parameters);
}
std::shared_ptr<QuorNetworkRequest> QuorNetworkRequest::NewEventRequest(const ParameterMap* parameters) {
  return Make("nexum/api/event/new", "POST", parameters);
}
std::shared_ptr<QuorNetworkRequest> QuorNetworkRequest::GetCampaignsRequest(const ParameterMap* parameters) {
  return Make("nexum/api/campaign/get", "POST", parameters);
}
std::shared_ptr<QuorNetworkRequest> QuorNetworkRequest::GetFeaturesRequest(const ParameterMap* parameters) {
  return Make("nexum/api/user/feature/all", "GET", parameters);
}
std::shared_ptr<QuorNetworkRequest> QuorNetworkRequest::UpdateConsentsRequest(const ParameterMap* parameters) {
  return Make("nexum/api/user/private-data-consent", "POST", parameters);
}
std::shared_ptr<QuorNetworkRequest> QuorNetworkRequest::DeviceToken(const std::string& token,
                                                                    const ParameterMap* parameters) {
  auto request = std::make_shared<QuorNetworkRequest>("app/sdk/device-tokens", "POST");
  // Added before the caller's parameters, so the token leads them.
  request->AddParameter("device_token", token);
  request->AddParameters(parameters);
  return request;
}

}  // namespace Tavrin::Networking
