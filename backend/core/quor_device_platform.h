// The platform the backend SDK reports itself as; `Automatic` lets the build decide.
#pragma once

#include <cstdint>

namespace Tavrin::Core {

enum class QuorDevicePlatform : std::int32_t { Automatic = 0, Android = 1, IOS = 2 };

}  // namespace Tavrin::Core
