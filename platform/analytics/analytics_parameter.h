// AnalyticsParameter: one named value of an analytics event, as the services receive it. Most
// values are text; a few are integers or doubles. Events keep their parameters in the order
// they were added, and that order is what the services (and analytics.jsonl) see.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Lumivar {

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

struct AnalyticsParameter {
  std::string name;
  AnalyticsValue value;
  bool operator==(const AnalyticsParameter&) const = default;
};

using AnalyticsParameters = std::vector<AnalyticsParameter>;

}  // namespace Lumivar
