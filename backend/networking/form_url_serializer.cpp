/*
 * Joins the percent-encoded pairs with '&', so a separator inside a name or value cannot split a
 * pair; null or empty parameters give an empty body.
 */
#include "backend/networking/form_url_serializer.h"

#include "backend/networking/url_encoding.h"

namespace Tavrin::Networking {

HttpContent FormUrlSerializer::Serialize(const ParameterMap* parameters) {
  std::string body;
  if (parameters) {
    for (const auto& [name, value] : *parameters) {
      if (!body.empty()) body += '&';
      body += UrlEncode(name) + "=" + UrlEncode(ValueText(value));
    }
  }
  return {std::move(body), "application/x-www-form-urlencoded"};
}

}  // namespace Tavrin::Networking
