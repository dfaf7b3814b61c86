/*
 * Switches on the JSON kind so that a string avoids dump, which would quote and escape it, while a
 * list of 1 and 2 becomes [1,2].
 */
#include "backend/networking/parameter.h"

namespace Tavrin::Networking {

std::string ValueText(const Value& value) {
  switch (value.type()) {
    case Value::value_t::null:
      return "";
    case Value::value_t::string:
      return value.get_ref<const std::string&>();
    case Value::value_t::boolean:
      return value.get<bool>() ? "True" : "False";
    default:
      return value.dump();
  }
}

}  // namespace Tavrin::Networking
