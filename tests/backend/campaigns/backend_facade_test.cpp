// Campaigns and the remote configuration through the real backend facade, configured against
// the local server: the default wiring the game uses.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "backend/campaigns/quor_popup_offer.h"
#include "backend/config/remote_config.h"
#include "backend/networking/quor_networking.h"
#include "tests/backend/networking/network_test_support.h"
#include "tests/support/temp_dir.h"
#include "tools/backend_server/backend_server.h"

namespace Tavrin::Campaigns {
namespace {

using namespace std::chrono_literals;
using Core::Async::RunAndWait;
using Networking::QuorNetworking;

// Handed to the server as the expected token and to the facade as its authorization, so both sides
// must keep using this one constant.
const std::string TOKEN = "TestToken0000000000000000000000000000000000000000000000000000";

class BackendFacadeTest : public ::testing::Test {
 protected:
  // Starts the server first, because its address goes into the configuration. Configure is waited
  // for, so a test body begins with a facade that has finished configuring.
  void SetUp() override {
    Tools::BackendServerOptions options;
    options.expectedToken = TOKEN;
    server = std::make_unique<Tools::BackendServer>(options);
    server->Start();
    Networking::QuorNetworkingSetup setup;
    setup.deviceInfo.idfv = [] { return "IDFV-1"; };
    setup.deviceInfo.region = [] { return "DE"; };
    setup.deviceInfo.preferredLanguages = [] { return std::vector<std::string>{"de_DE"}; };
    setup.deviceInfo.deviceModel = [] { return "Pixel 6"; };
    setup.deviceInfo.appVersion = [] { return "1.0.0"; };
    setup.timings.timers = timers;
    setup.mainThread = pump.Handoff();
    // By value: a shared facade outlives the test, and its queue may still save after teardown.
    setup.storageDirectory = [path = temp.Path()] { return std::optional(path); };
    // Installed as the shared instance because the campaign calls in the tests take no facade
    // argument. The setup is moved from here and must not be read afterwards.
    QuorNetworking::InstallShared(std::make_unique<QuorNetworking>(std::move(setup)));
    QuorNetworking::Configuration configuration;
    configuration.AuthorizationToken = TOKEN;
    configuration.Server = Networking::QuorServer(server->BaseUri());
    RunAndWait(QuorNetworking::Shared().Configure(configuration));
  }

  // Parses a fresh snapshot of the recorded requests on each call, so it can be polled while sends
  // are still arriving. A body that is not JSON throws.
  std::vector<nlohmann::json> EventBodies() const {
    std::vector<nlohmann::json> bodies;
    for (const auto& request : server->RequestsTo("nexum/api/event/new"))
      bodies.push_back(nlohmann::json::parse(request.body));
    return bodies;
  }

  // Members are destroyed in reverse order: the server goes first and the temporary folder last.
  TestSupport::TempDir temp;
  std::shared_ptr<NetworkTestSupport::ManualTimerSource> timers =
      std::make_shared<NetworkTestSupport::ManualTimerSource>();
  NetworkTestSupport::MainThreadPump pump;
  std::unique_ptr<Tools::BackendServer> server;
};

TEST_F(BackendFacadeTest, LoadAsksForEveryTypeAndReportsImpressionsAndActions) {
  server->SetCampaign(
      nlohmann::json::parse(R"({"type": 1, "id": 77, "creative": {"id": 5, "title": "Hi", "body": "Rate"}})"));
  auto response = RunAndWait(QuorPopupOffer::Load());
  ASSERT_TRUE(response.IsSuccessful());
  ASSERT_TRUE(response.Data().has_value());
  // The first star opens the optional and the second follows the pointer inside, so has_value must
  // be asserted before this line. The campaign is used by reference and response stays in scope
  // for the whole test.
  const QuorCampaign& campaign = **response.Data();
  EXPECT_EQ(campaign.Identifier, 77);

  auto fetch = server->RequestsTo("nexum/api/campaign/get");
  ASSERT_EQ(fetch.size(), 1u);
  auto body = nlohmann::json::parse(fetch[0].body);
  EXPECT_EQ(body["module_id"], 1);
  // Load was given no types, and the request names all seven.
  EXPECT_EQ(body["filters"]["types"], nlohmann::json({1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(body["idfv"], "IDFV-1") << "device fields come from the facade's serializer";

  campaign.DidImpressionCreative();
  campaign.DidPerformAction(QuorCreativeAction::Second);
  campaign.DidPerformAction(QuorCreativeAction::Default);
  campaign.DidPerformAction(QuorCreativeAction::Close);
  // Fire-and-forget sends arrive in no set order; that the second button sends nothing is its
  // event table's (quor_campaign_test), here only what does arrive.
  ASSERT_TRUE(NetworkTestSupport::WaitFor([&] { return EventBodies().size() >= 3; }));
  // Read again after the wait, so the exact count also notices a fourth event that has arrived by
  // now.
  auto events = EventBodies();
  ASSERT_EQ(events.size(), 3u) << "the second button reports nothing";
  // A multiset ignores the order of arrival but keeps repeats visible. Default reports 2 and Close
  // reports 3, which leaves 4 for the impression.
  std::multiset<int> ids;
  for (const auto& event : events) {
    ids.insert(event["event_type_id"].get<int>());
    EXPECT_EQ(event["campaign_id"], 77);
    EXPECT_EQ(event["creative_id"], 5);
  }
  EXPECT_EQ(ids, (std::multiset<int>{2, 3, 4}));
}

TEST_F(BackendFacadeTest, FailedAndEmptyCampaignFetchesComeBackAsResponses) {
  Tools::PathFault unavailable;
  unavailable.status = 503;
  // The fault applies to one request, so the second Load below gets through to the server.
  unavailable.times = 1;
  server->SetFault("nexum/api/campaign/get", unavailable);
  auto failed = RunAndWait(QuorPopupOffer::LoadWithTypes({QuorCampaignType::RateAndReview}));
  EXPECT_FALSE(failed.IsSuccessful());
  EXPECT_EQ(failed.ResponseStatus(), Networking::NetworkResponseStatus::ServerError);
  EXPECT_EQ(failed.StatusCode(), 503);

  // The builder makes a campaign from type 1 alone, so this reply of type 2 counts as a success
  // without data, unlike the 503 above, which is a failed response and not an exception.
  server->SetCampaign(nlohmann::json::parse(R"({"type": 2, "id": 1})"));
  auto other = RunAndWait(QuorPopupOffer::Load());
  EXPECT_TRUE(other.IsSuccessful());
  EXPECT_FALSE(other.Data().has_value());
}

TEST_F(BackendFacadeTest, TheRemoteConfigurationFetchUsesTheFacadesServerAndDeviceParameters) {
  TestSupport::TempDir files;
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // server is told about the file.
  std::ofstream(files / "served.json") << R"([{"key": "undo", "value": 4}])";
  server->SetRemoteConfigFile(files / "served.json");
  Core::TorvelMainThreadDispatcher dispatcher;
  RemoteConfig::RemoteConfigServices services;
  services.dispatcher = &dispatcher;
  RemoteConfig::RemoteConfig store(0, (files / "Config" / "RemoteConfig.json").string(), services);
  // The dispatcher has to be updated from this thread while the fetch runs. A plain get() here
  // would block the thread, and work posted to the dispatcher would never run.
  auto done = Core::Async::SpawnFuture(store.SendRequestRemoteConfigAsync());
  while (done.wait_for(1ms) != std::future_status::ready) dispatcher.OnUpdate();
  // The future is ready by now; get() rethrows an exception from the fetch, which would otherwise
  // go unnoticed.
  done.get();
  EXPECT_EQ(store.GetValue(RemoteConfig::RemoteConfigKeyInt("undo")), 4);
  auto seen = server->RequestsTo("app/sdk/remote-config");
  ASSERT_EQ(seen.size(), 1u);
  // Each parameter is searched for separately, so their order in the query is left open.
  EXPECT_NE(seen[0].query.find("idfv=IDFV-1"), std::string::npos) << seen[0].query;
  EXPECT_NE(seen[0].query.find("device_region=DE"), std::string::npos) << seen[0].query;
}

}  // namespace
}  // namespace Tavrin::Campaigns
