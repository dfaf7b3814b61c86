/*
 * Checks how campaign JSON from the server becomes typed objects, and how the requests and replies
 * around it are formed. The builders take parsed JSON and return a campaign or a creative, or null
 * when the input describes none they can make; a wrong member inside a usable campaign merely
 * stays zero or absent. The manager's functions are tested without a network: one turns wanted
 * types into the request filter, the other turns reply text into a response. Most tests are tables
 * of input and expected result, and the failing row is named in the message or trace.
 */
#include "backend/campaigns/quor_campaign.h"

#include <gtest/gtest.h>

#include "backend/campaigns/quor_campaign_manager.h"
#include "tests/support/log_capture.h"

namespace Tavrin::Campaigns {
namespace {

using Networking::Value;

TEST(QuorCampaignBuilderTest, OnlyTheIntegerTypeOneBuildsARateAndReviewCampaign) {
  struct Case {
    const char* json;
    bool builds;
  };
  // The type must be a JSON integer: 1.0 and "1" are refused although they look equal to 1. A
  // missing type and a root that is not an object give null without throwing.
  const Case cases[] = {
      {R"({"type": 1, "id": 5})", true}, {R"({"type": 2, "id": 5})", false},
      {R"({"type": 1.0})", false},       {R"({"type": "1"})", false},
      {R"({"id": 5})", false},           {R"([1])", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QuorCampaignBuilder(Value::parse(c.json)).Build() != nullptr, c.builds) << c.json;
}

TEST(QuorCampaignBuilderTest, MembersBindAndWrongTypesStayZeroOrAbsent) {
  // The id exceeds 32 bits, and the numeric support_email is a deliberate mismatch: it must come
  // out absent, neither converted to text nor fatal to the campaign.
  auto campaign = QuorCampaignBuilder(Value::parse(R"({
    "type": 1, "id": 9000000000, "view_priority": 2, "second_target_url": "https://support.example/",
    "support_email": 7, "target_url": "https://store.example/",
    "creative": {"id": 44, "image": "https://cdn.example/a.png", "jsonBody": {"k": "v"}}})"))
                      .Build();
  // The pointer is borrowed from campaign, which must outlive it. The cast also proves which
  // concrete class was built.
  auto* review = dynamic_cast<QuorRateAndReviewCampaign*>(campaign.get());
  ASSERT_NE(review, nullptr);
  EXPECT_EQ(review->Identifier, 9000000000);
  EXPECT_EQ(review->Type, QuorCampaignType::RateAndReview);
  EXPECT_EQ(review->ViewPriority, QuorRateAndReviewViewPriority::CreativeNative);
  EXPECT_EQ(review->SupportURL, "https://support.example/");
  EXPECT_FALSE(review->SupportEmail.has_value());
  EXPECT_EQ(review->TargetURL, "https://store.example/");
  auto* image = dynamic_cast<QuorImageCreative*>(review->Creative.get());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Identifier, 44);
  EXPECT_EQ(image->Image, "https://cdn.example/a.png");
  EXPECT_EQ(image->JsonBody->at("k"), "v");

  // Both members are of the wrong type, yet the campaign is still built, with id 0 and no
  // creative, so users of a campaign must expect a null Creative.
  auto noCreative = QuorCampaignBuilder(Value::parse(R"({"type": 1, "id": "x", "creative": "text"})")).Build();
  EXPECT_EQ(noCreative->Identifier, 0);
  EXPECT_EQ(noCreative->Creative, nullptr);
}

TEST(QuorCreativeBuilderTest, BodyMakesAnAlertAndAnAlertCanAlwaysBeDismissed) {
  auto alert = std::dynamic_pointer_cast<QuorAlertCreative>(
      QuorCreativeBuilder(Value::parse(R"({"id": 3, "title": "Enjoying?", "body": "Rate us", "image": "x"})")).Build());
  ASSERT_NE(alert, nullptr) << "body wins over image";
  EXPECT_EQ(alert->CreativeType(), QuorCreativeType::Alert);
  EXPECT_EQ(alert->Title, "Enjoying?");
  // The JSON has no button label at all, so a cancel text is supplied; otherwise the alert would
  // offer no way out. With an action label, as below, none is added.
  EXPECT_EQ(alert->CancelText, "OK");

  auto withAction = std::dynamic_pointer_cast<QuorAlertCreative>(
      QuorCreativeBuilder(
          Value::parse(R"({"body": "b", "labelActionButton": "Rate", "labelSecondActionButton": "Later"})"))
          .Build());
  EXPECT_FALSE(withAction->CancelText.has_value());
  EXPECT_EQ(withAction->SecondActionButton, "Later");
  // Without body or image there is nothing to show, and the builder returns null.
  EXPECT_EQ(QuorCreativeBuilder(Value::parse(R"({"id": 3})")).Build(), nullptr);
}

TEST(QuorCampaignTest, EachReactionReportsItsEventAndTheSecondButtonNone) {
  const struct {
    QuorCreativeAction action;
    std::optional<int> event;
  } cases[] = {{QuorCreativeAction::Default, 2}, {QuorCreativeAction::Close, 3}, {QuorCreativeAction::Second, {}}};
  for (const auto& c : cases) {
    // Names the failing row by the number of its action, since the comparison prints just the
    // event.
    SCOPED_TRACE(static_cast<int>(c.action));
    EXPECT_EQ(QuorCampaign::EventFor(c.action), c.event);
  }
}

TEST(QUORCampaignManagerTest, FiltersExpandAnyAndHonourTheReviewPermission) {
  struct Case {
    std::vector<QuorCampaignType> types;
    bool reviewAllowed;
    Value expected;
  };
  using T = QuorCampaignType;
  // Any replaces the list, so Notification beside it is not repeated. Other lists keep the
  // caller's order, as in 6, 1, 2. Without the review permission type 1 is taken out of both
  // kinds. The empty row needs Value::array(), because empty braces would not make a JSON array.
  const Case cases[] = {
      {{T::Any}, true, {1, 2, 3, 4, 5, 6, 7}},
      {{T::Notification, T::Any}, false, {2, 3, 4, 5, 6, 7}},
      {{T::Search, T::RateAndReview, T::CrossPromo}, true, {6, 1, 2}},
      {{T::Search, T::RateAndReview}, false, {6}},
      {{}, true, Value::array()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QUORCampaignManager::FiltersFromCampaignTypes(c.types, c.reviewAllowed), Value({{"types", c.expected}}));
  }
}

TEST(QUORCampaignManagerTest, RepliesWithoutACampaignAreSuccessfulAndOddOnesAreLogged) {
  struct Case {
    const char* reply;
    bool campaign;
    bool logged;
  };
  // A reply counts as odd when it is not JSON or lacks a result member, as with {} and [1, 2]. A
  // plain null, or a result that yields no campaign, is an ordinary answer and is not logged.
  const Case cases[] = {
      {R"({"result": {"type": 1, "id": 2}})", true, false},
      {R"({"result": {"type": 2, "id": 2}})", false, false},
      {R"({"result": null})", false, false},
      {R"({"result": [1]})", false, false},
      {"null", false, false},
      {"{}", false, true},
      {"[1, 2]", false, true},
      {"not json", false, true},
  };
  for (const auto& c : cases) {
    // A new capture for each row, so a message logged by an earlier reply cannot satisfy a later
    // one.
    TestSupport::LogCapture log;
    auto response = QUORCampaignManager::ReadCampaignReply(c.reply);
    EXPECT_TRUE(response.IsSuccessful()) << c.reply;
    EXPECT_EQ(response.Data().has_value(), c.campaign) << c.reply;
    EXPECT_EQ(log.Contains("[QUORNetworking] Response error: "), c.logged) << c.reply;
  }
}

}  // namespace
}  // namespace Tavrin::Campaigns
