/*
 * Asks the backend for a popup campaign and reports campaign events back to it. A request goes
 * from type filters through the shared networking object to ReadCampaignReply, which hands the
 * "result" object to the campaign builder. Network failures come back as a failed response,
 * whereas an unusable reply counts as success without a campaign. Event reports run as a separate
 * task whose outcome the caller never sees.
 */
#include "backend/campaigns/quor_campaign_manager.h"

#include "backend/networking/default_json_serializer.h"
#include "backend/networking/quor_network_request.h"
#include "backend/networking/quor_networking.h"
#include "engine/core/log.h"

namespace Tavrin::Campaigns {
namespace {

using Networking::Value;

// Takes the parameters by value so that they live in the coroutine's frame; SendEvent's own locals
// may be gone before the task finishes.
Core::Task<void> SendEventTask(Networking::ParameterMap parameters) {
  auto request = Networking::QuorNetworkRequest::SendEvent(&parameters);
  co_await Networking::QuorNetworking::Shared().SafeRequest(request);
}

}  // namespace

QuorCampaignResponse QuorCampaignResponse::Succeeded(QuorCampaignPtr campaign) {
  QuorCampaignResponse response;
  response._isSuccessful = true;
  response._responseStatus = Networking::NetworkResponseStatus::Success;
  // A null campaign leaves the data unset, so success alone does not mean there is something to
  // show.
  if (campaign) response._data = std::move(campaign);
  return response;
}

QuorCampaignResponse QuorCampaignResponse::Failed(Networking::NetworkResponseStatus status, int statusCode) {
  QuorCampaignResponse response;
  response._responseStatus = status;
  response._statusCode = statusCode;
  return response;
}

Value QUORCampaignManager::FiltersFromCampaignTypes(const std::vector<QuorCampaignType>& types,
                                                    bool requestReviewAllowed) {
  Value list = Value::array();
  // Any wins over whatever else is listed and expands to each number from 1 up to
  // CrossPromoRetarget, inclusive.
  bool any = std::find(types.begin(), types.end(), QuorCampaignType::Any) != types.end();
  if (any) {
    for (int type = 1; type <= static_cast<int>(QuorCampaignType::CrossPromoRetarget); ++type) {
      if (type != static_cast<int>(QuorCampaignType::RateAndReview) || requestReviewAllowed) list.push_back(type);
    }
  } else {
    for (auto type : types) {
      // Without permission to ask for a review the type is dropped silently, so a request for
      // RateAndReview alone yields an empty "types" array.
      if (type != QuorCampaignType::RateAndReview || requestReviewAllowed) list.push_back(static_cast<int>(type));
    }
  }
  Value filters = Value::object();
  filters["types"] = std::move(list);
  return filters;
}

QuorCampaignResponse QUORCampaignManager::ReadCampaignReply(const std::string& text) {
  try {
    Value reply = Networking::DefaultJsonSerializer().Deserialize(text);
    if (reply.is_null()) return QuorCampaignResponse::Succeeded(nullptr);
    if (!reply.is_object()) throw Networking::DeserializationError("The reply is not a JSON object");
    auto result = reply.find("result");
    if (result == reply.end()) throw Networking::DeserializationError("The reply has no \"result\"");
    // A "result" of another kind, such as null or [], means no campaign and is not logged; a reply
    // of {} lacks the key, so it throws and is logged below.
    if (!result->is_object()) return QuorCampaignResponse::Succeeded(nullptr);
    return QuorCampaignResponse::Succeeded(QuorCampaignBuilder(*result).Build());
  } catch (const std::exception& e) {
    Engine::Log::Error("[QUORNetworking] Response error: {}", e.what());
    return QuorCampaignResponse::Succeeded(nullptr);
  }
}

Core::Task<QuorCampaignResponse> QUORCampaignManager::RequestPopupOfferCampaign(std::vector<QuorCampaignType> types) {
  Networking::ParameterMap parameters;
  parameters["module_id"] = MODULE_ID;
  parameters["filters"] = FiltersFromCampaignTypes(types);
  auto request = Networking::QuorNetworkRequest::GetCampaignsRequest(&parameters);
  auto reply = co_await Networking::QuorNetworking::Shared().SafeRequest(request);
  // The status and code are passed on, so the caller can tell a failed request from an empty
  // offer.
  if (!reply.IsSuccessful()) co_return QuorCampaignResponse::Failed(reply.ResponseStatus(), reply.StatusCode());
  co_return ReadCampaignReply(reply.Data().value_or(std::string()));
}

void QUORCampaignManager::SendEvent(const QuorCampaign& campaign, int eventId) {
  Networking::ParameterMap parameters;
  parameters["campaign_id"] = campaign.Identifier;
  parameters["event_type_id"] = eventId;
  if (campaign.Creative) parameters["creative_id"] = campaign.Creative->Identifier;
  // The map is moved into the task, and this returns without waiting for the send.
  Core::Async::Spawn(SendEventTask(std::move(parameters)), "[QUORNetworking]");
}

}  // namespace Tavrin::Campaigns
