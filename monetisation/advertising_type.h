// AdvertisingType: the ad formats of the ad wrapper. The values are stored and reported, so
// they never change; a value outside the list is possible (a cast from stored data) and every
// reader has an answer for it.
#pragma once

namespace Lumivar {

enum class AdvertisingType { Banner = 0, Interstitial = 1, Rewarded = 2 };

}  // namespace Lumivar
