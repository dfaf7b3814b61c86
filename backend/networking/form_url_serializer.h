// FormUrlSerializer: parameters as a form-URL-encoded body (name=text of the value, in map
// order, "application/x-www-form-urlencoded"). It writes bodies only.
#pragma once

#include "backend/networking/serializer.h"

namespace Tavrin::Networking {

class FormUrlSerializer : public ISerializer {
 public:
  HttpContent Serialize(const ParameterMap* parameters) override;
};

}  // namespace Tavrin::Networking
