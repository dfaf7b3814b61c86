/*
 * Maps the player's reactions to a campaign onto event numbers and builds campaigns from a backend
 * reply. Reports go through the manager's SendEvent, which starts the request without waiting for
 * it.
 */
#include "backend/campaigns/quor_campaign.h"

#include "backend/campaigns/quor_campaign_manager.h"

namespace Tavrin::Campaigns {
namespace {

constexpr int IMPRESSION_EVENT = 4;
constexpr int DEFAULT_ACTION_EVENT = 2;
constexpr int CLOSE_EVENT = 3;

}  // namespace

void QuorCampaign::DidImpressionCreative() const { QUORCampaignManager::SendEvent(*this, IMPRESSION_EVENT); }

void QuorCampaign::DidPerformAction(QuorCreativeAction action) const {
  // An action without an event sends no request at all.
  if (auto event = EventFor(action)) QUORCampaignManager::SendEvent(*this, *event);
}

std::optional<int> QuorCampaign::EventFor(QuorCreativeAction action) {
  switch (action) {
    case QuorCreativeAction::Default:
      return DEFAULT_ACTION_EVENT;
    case QuorCreativeAction::Close:
      return CLOSE_EVENT;
    case QuorCreativeAction::Second:
      return std::nullopt;
  }
  // Reached only by a value outside the enumerators, for example one cast from an integer.
  return std::nullopt;
}

std::shared_ptr<QuorCampaign> QuorCampaignBuilder::Build() const {
  if (!_parameters.is_object()) return nullptr;
  auto type = _parameters.find("type");
  // The type test comes before the read, so the text "1" or the number 1.0 gives null just as 2
  // does.
  if (type == _parameters.end() || !type->is_number_integer() || Json::Integer(_parameters, "type") != 1)
    return nullptr;
  auto campaign = std::make_shared<QuorRateAndReviewCampaign>();
  campaign->Type = QuorCampaignType::RateAndReview;
  campaign->Identifier = Json::Integer(_parameters, "id");
  // A missing creative does not reject the campaign; Creative stays null, and SendEvent then omits
  // its id.
  if (auto creative = _parameters.find("creative"); creative != _parameters.end() && creative->is_object()) {
    campaign->Creative = QuorCreativeBuilder(*creative).Build();
  }
  campaign->ViewPriority = static_cast<QuorRateAndReviewViewPriority>(Json::Integer(_parameters, "view_priority"));
  campaign->SupportURL = Json::String(_parameters, "second_target_url");
  campaign->SupportEmail = Json::String(_parameters, "support_email");
  campaign->TargetURL = Json::String(_parameters, "target_url");
  return campaign;
}

}  // namespace Tavrin::Campaigns
