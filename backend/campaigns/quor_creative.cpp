/*
 * Turns a JSON object into an alert or image creative and returns null when it can be neither.
 * Build picks the type by which member is present, fills that type's fields through the Json
 * readers, then sets the identifier and JSON body shared by both.
 */
#include "backend/campaigns/quor_creative.h"

#include <limits>

namespace Tavrin::Campaigns {

namespace Json {

std::int64_t Integer(const Networking::Value& object, const char* name) {
  auto found = object.find(name);
  if (found == object.end() || !found->is_number_integer()) return 0;
  // The JSON library stores integers above the signed maximum as unsigned; 9223372036854775808
  // would turn negative if read as signed, so it gives 0 instead.
  if (found->is_number_unsigned() &&
      found->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return 0;
  }
  return found->get<std::int64_t>();
}

std::optional<std::string> String(const Networking::Value& object, const char* name) {
  auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace Json

namespace {

// An empty string counts as missing, so a button labelled "" does not stop the "OK" fallback in
// Build.
bool Missing(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace

std::shared_ptr<QuorCreative> QuorCreativeBuilder::Build() const {
  if (!_parameters.is_object()) return nullptr;
  std::shared_ptr<QuorCreative> creative;
  // Only presence is tested: a "body" of null still selects an alert, with Body left absent.
  if (_parameters.contains("body")) {
    auto alert = std::make_shared<QuorAlertCreative>();
    alert->Title = Json::String(_parameters, "title");
    alert->Body = Json::String(_parameters, "body");
    alert->ActionText = Json::String(_parameters, "labelActionButton");
    alert->SecondActionButton = Json::String(_parameters, "labelSecondActionButton");
    alert->CancelText = Json::String(_parameters, "labelCancelButton");
    if (Missing(alert->ActionText) && Missing(alert->CancelText)) alert->CancelText = "OK";
    creative = alert;
  } else if (_parameters.contains("image")) {
    auto image = std::make_shared<QuorImageCreative>();
    image->Image = Json::String(_parameters, "image");
    creative = image;
  } else {
    return nullptr;
  }
  creative->Identifier = Json::Integer(_parameters, "id");
  auto body = _parameters.find("jsonBody");
  if (body != _parameters.end() && body->is_object())
    creative->JsonBody.emplace(body->get_ref<const Networking::Value::object_t&>());
  return creative;
}

}  // namespace Tavrin::Campaigns
