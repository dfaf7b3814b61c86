// QUORCampaignManager: asks the backend for a campaign of the given types and reports campaign
// events, both through the backend facade's safe send.
//
// Contract:
// - RequestPopupOfferCampaign never fails: a failed send gives an unsuccessful response with the
//   send's status; a successful one gives a successful response whose campaign is absent unless
//   the reply's "result" object builds one. A reply that cannot be read as an object, or lacks
//   "result", is logged ("[QUORNetworking] Response error: ...").
// - Filters: Any expands to every concrete type; the rate-and-review type is sent only while
//   IsRequestReviewAllowed.
// - SendEvent starts the report and returns at once; its outcome is ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "backend/campaigns/quor_campaign.h"
#include "backend/core/async.h"
#include "backend/networking/network_response.h"

namespace Tavrin::Campaigns {

using QuorCampaignPtr = std::shared_ptr<QuorCampaign>;

// The outcome of a campaign request: unlike a plain response it may succeed without data.
class QuorCampaignResponse final : public Networking::INetworkResponse<QuorCampaignPtr> {
 public:
  QuorCampaignResponse() = default;
  static QuorCampaignResponse Succeeded(QuorCampaignPtr campaign);
  static QuorCampaignResponse Failed(Networking::NetworkResponseStatus status, int statusCode);

  int StatusCode() const override { return _statusCode; }
  bool IsSuccessful() const override { return _isSuccessful; }
  Networking::NetworkResponseStatus ResponseStatus() const override { return _responseStatus; }
  const std::optional<QuorCampaignPtr>& Data() const override { return _data; }

 private:
  int _statusCode = 0;
  bool _isSuccessful = false;
  Networking::NetworkResponseStatus _responseStatus = Networking::NetworkResponseStatus::GeneralError;
  std::optional<QuorCampaignPtr> _data;
};

class QUORCampaignManager {
 public:
  static constexpr std::int64_t MODULE_ID = 1;

  static bool IsRequestReviewAllowed() { return true; }

  static Core::Task<QuorCampaignResponse> RequestPopupOfferCampaign(std::vector<QuorCampaignType> types);
  static Networking::Value FiltersFromCampaignTypes(const std::vector<QuorCampaignType>& types,
                                                    bool requestReviewAllowed = IsRequestReviewAllowed());
  // The reply of a successful campaign fetch, read as the request does.
  static QuorCampaignResponse ReadCampaignReply(const std::string& text);

  static void SendEvent(const QuorCampaign& campaign, int eventId);
};

}  // namespace Tavrin::Campaigns
