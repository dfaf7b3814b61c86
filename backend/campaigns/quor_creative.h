// QuorCreative: what a campaign shows — an alert (title, body, buttons) or an image — built from
// the backend's JSON by QuorCreativeBuilder.
//
// Contract of QuorCreativeBuilder(parameters).Build():
// - An object with "body" gives an alert creative (even when it also has "image"); else one with
//   "image" gives an image creative; anything else gives none (null).
// - A member of the wrong type leaves its field at zero or absent. An alert with neither an
//   action text nor a cancel text gets the cancel text "OK", so it can always be dismissed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backend/campaigns/quor_campaign_types.h"
#include "backend/networking/parameter.h"

namespace Tavrin::Campaigns {

class QuorCreative {
 public:
  virtual ~QuorCreative() = default;
  virtual QuorCreativeType CreativeType() const { return QuorCreativeType::Unknown; }

  std::int64_t Identifier = 0;
  std::optional<Networking::Value::object_t> JsonBody;
};

class QuorAlertCreative final : public QuorCreative {
 public:
  QuorCreativeType CreativeType() const override { return QuorCreativeType::Alert; }

  std::optional<std::string> Title;
  std::optional<std::string> Body;
  std::optional<std::string> ActionText;
  std::optional<std::string> SecondActionButton;
  std::optional<std::string> CancelText;
};

class QuorImageCreative final : public QuorCreative {
 public:
  QuorCreativeType CreativeType() const override { return QuorCreativeType::Image; }

  std::optional<std::string> Image;
};

class QuorCreativeBuilder {
 public:
  explicit QuorCreativeBuilder(Networking::Value parameters) : _parameters(std::move(parameters)) {}
  std::shared_ptr<QuorCreative> Build() const;

 private:
  Networking::Value _parameters;
};

// Readers of the backend's members that leave a field at its zero value on a wrong type.
namespace Json {
std::int64_t Integer(const Networking::Value& object, const char* name);
std::optional<std::string> String(const Networking::Value& object, const char* name);
}  // namespace Json

}  // namespace Tavrin::Campaigns
