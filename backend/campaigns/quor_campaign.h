// QuorCampaign: a prompt the backend asks the game to show, with its creative. The only kind the
// client builds is the rate-and-review campaign. Reporting the player's reaction is
// fire-and-forget: impression → event 4, the main button → 2, close → 3; the second button
// reports nothing.
//
// Contract of QuorCampaignBuilder(parameters).Build(): a QuorRateAndReviewCampaign only when
// "type" is the integer 1, otherwise none (null); members of the wrong type stay zero or absent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backend/campaigns/quor_campaign_types.h"
#include "backend/campaigns/quor_creative.h"
#include "backend/networking/parameter.h"

namespace Tavrin::Campaigns {

class QuorCampaign {
 public:
  virtual ~QuorCampaign() = default;

  void DidImpressionCreative() const;
  void DidPerformAction(QuorCreativeAction action) const;
  // The event a reaction reports, if any.
  static std::optional<int> EventFor(QuorCreativeAction action);

  std::int64_t Identifier = 0;
  QuorCampaignType Type = QuorCampaignType::Any;
  std::shared_ptr<QuorCreative> Creative;
};

class QuorRateAndReviewCampaign final : public QuorCampaign {
 public:
  QuorRateAndReviewViewPriority ViewPriority{};
  std::optional<std::string> SupportURL;
  std::optional<std::string> SupportEmail;
  std::optional<std::string> TargetURL;
};

class QuorCampaignBuilder {
 public:
  explicit QuorCampaignBuilder(Networking::Value parameters) : _parameters(std::move(parameters)) {}
  std::shared_ptr<QuorCampaign> Build() const;

 private:
  Networking::Value _parameters;
};

}  // namespace Tavrin::Campaigns
