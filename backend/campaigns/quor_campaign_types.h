// The enumerations of campaigns and creatives, with the backend's numbers.
#pragma once

#include <cstdint>

namespace Tavrin::Campaigns {

enum class QuorCampaignType : std::int32_t {
  Any = 0,
  RateAndReview = 1,
  CrossPromo = 2,
  Notification = 3,
  CustomUrl = 4,
  Purchase = 5,
  Search = 6,
  CrossPromoRetarget = 7,
};

enum class QuorCreativeType : std::int32_t { Unknown = 0, Alert = 1, Image = 2 };

enum class QuorCreativeAction : std::int32_t {
  Default = 0,  // the main button
  Second = 1,   // the second button
  Close = 2,
};

enum class QuorRateAndReviewViewPriority : std::int32_t { Native = 1, CreativeNative = 2 };

}  // namespace Tavrin::Campaigns
