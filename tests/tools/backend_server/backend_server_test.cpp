/*
 * Runs a real server on the loopback address for each test and talks to it over HTTP. The fixture
 * starts the server, then builds a client that sends the expected token with each request. Tests
 * change the server's configuration, campaign or faults between requests and check the replies, or
 * read back what the server recorded.
 */
#include "tools/backend_server/backend_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace Tools {
namespace {

const std::string TOKEN = "ServerToken";

class BackendServerTest : public ::testing::Test {
 protected:
  static BackendServerOptions Options() {
    BackendServerOptions options;
    options.expectedToken = TOKEN;
    return options;
  }
  // The server must start first, because the client is built with the port it reports.
  void SetUp() override {
    server.Start();
    client = std::make_unique<httplib::Client>("127.0.0.1", server.Port());
    client->set_default_headers({{"Authorization", "Bearer " + TOKEN}});
  }
  nlohmann::json Json(const httplib::Result& result) { return nlohmann::json::parse(result->body); }

  // Members are destroyed in reverse order, so the client goes before the server it is connected
  // to.
  BackendServer server{Options()};
  std::unique_ptr<httplib::Client> client;
};

TEST_F(BackendServerTest, AnswersEveryCallOfTheBackend) {
  struct Case {
    const char* method;
    const char* path;
    const char* body;
    int status;
  };
  // The same events path gives 200 or 400 depending on the body, and a known path called with the
  // wrong method gives 405, while an unknown path gives 404. GET rows carry no body, since the
  // loop doesn't use it for them.
  const Case cases[] = {
      {"POST", "/nexum/api/sessions", "{}", 200},
      {"GET", "/app/sdk/remote-config?idfv=x", nullptr, 200},
      {"POST", "/nexum/api/campaign/get", R"({"module_id":1})", 200},
      {"POST", "/nexum/api/event/new", R"({"campaign_id":1})", 200},
      {"POST", "/report/content/events", R"({"events":[]})", 200},
      {"POST", "/report/content/events", R"({"other":1})", 400},
      {"GET", "/nexum/api/sessions", nullptr, 405},
      {"GET", "/nowhere", nullptr, 404},
  };
  for (const auto& c : cases) {
    auto result =
        std::string(c.method) == "GET" ? client->Get(c.path) : client->Post(c.path, c.body, "application/json");
    // An empty result means no response arrived, and reading its status would dereference null, so
    // the test stops here.
    ASSERT_TRUE(result) << c.path;
    EXPECT_EQ(result->status, c.status) << c.method << ' ' << c.path;
  }
}

TEST_F(BackendServerTest, RefusesAMissingOrWrongToken) {
  // The fixture's client adds the token by default, so a separate client without default headers
  // is needed.
  httplib::Client anonymous("127.0.0.1", server.Port());
  auto result = anonymous.Post("/nexum/api/sessions", "{}", "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 401);
  EXPECT_TRUE(Json(result).contains("error"));
}

TEST_F(BackendServerTest, RecordsMethodPathQueryHeadersAndBody) {
  client->Post("/nexum/api/event/new?idfv=dev&c[]=1", R"({"campaign_id":5})", "application/json");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  // The path is recorded without its leading slash and without the query, which is kept apart as
  // sent.
  EXPECT_EQ(requests[0].path, "nexum/api/event/new");
  EXPECT_EQ(requests[0].query, "idfv=dev&c[]=1");
  EXPECT_EQ(requests[0].Header("authorization"), "Bearer " + TOKEN);
  EXPECT_EQ(requests[0].body, R"({"campaign_id":5})");
}

TEST_F(BackendServerTest, ServesTheRemoteConfigurationFileAndTheConfiguredCampaign) {
  TestSupport::TempDir temp;
  std::ofstream(temp / "config.json") << R"([{"key":"undo_count","value":5}])";
  server.SetRemoteConfigFile(temp / "config.json");
  EXPECT_EQ(Json(client->Get("/app/sdk/remote-config"))[0]["value"], 5);
  // The file changes after its path was handed over, and the next request must fail, so the server
  // can't keep serving the earlier content.
  std::ofstream(temp / "config.json", std::ios::trunc) << "not json";
  EXPECT_EQ(client->Get("/app/sdk/remote-config")->status, 500);

  EXPECT_FALSE(Json(client->Post("/nexum/api/campaign/get", "{}", "application/json")).contains("result"));
  server.SetCampaign(nlohmann::json{{"id", 77}});
  EXPECT_EQ(Json(client->Post("/nexum/api/campaign/get", "{}", "application/json"))["result"]["id"], 77);
}

TEST_F(BackendServerTest, FaultsAnswerInsteadOfTheCallForAsManyRequestsAsAsked) {
  PathFault fault;
  fault.status = 503;
  fault.errorMessage = "maintenance";
  // The first two requests get the fault and the third is answered normally with 200.
  fault.times = 2;
  server.SetFault("nexum/api/sessions", fault);
  for (int i = 0; i < 2; ++i) {
    auto result = client->Post("/nexum/api/sessions", "{}", "application/json");
    EXPECT_EQ(result->status, 503);
    EXPECT_EQ(Json(result)["error"], "maintenance");
  }
  EXPECT_EQ(client->Post("/nexum/api/sessions", "{}", "application/json")->status, 200);
}

TEST_F(BackendServerTest, ADroppedConnectionEndsWithoutACompleteReply) {
  PathFault fault;
  fault.dropConnection = true;
  server.SetFault("nexum/api/sessions", fault);
  auto result = client->Post("/nexum/api/sessions", "{}", "application/json");
  // Passes when no response arrived, the status isn't 200 or the body is empty. Testing the result
  // first keeps the other two checks from dereferencing null.
  EXPECT_FALSE(result && result->status == 200 && !result->body.empty());
}

}  // namespace
}  // namespace Tools
