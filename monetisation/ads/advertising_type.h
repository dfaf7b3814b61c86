// AdvertisingType: the three ad formats the game shows.
#pragma once

namespace Lumivar {

enum class AdvertisingType { Banner = 0, Interstitial = 1, Rewarded = 2 };

}  // namespace Lumivar
