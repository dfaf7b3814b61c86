// QuorPopupOffer: the public way to ask for a pop-up campaign (of any type, or of given types).
#pragma once

#include <vector>

#include "backend/campaigns/quor_campaign_manager.h"

namespace Tavrin::Campaigns {

class QuorPopupOffer {
 public:
  static Core::Task<QuorCampaignResponse> Load() { return LoadWithTypes({QuorCampaignType::Any}); }
  static Core::Task<QuorCampaignResponse> LoadWithTypes(std::vector<QuorCampaignType> types) {
    return QUORCampaignManager::RequestPopupOfferCampaign(std::move(types));
  }
};

}  // namespace Tavrin::Campaigns
