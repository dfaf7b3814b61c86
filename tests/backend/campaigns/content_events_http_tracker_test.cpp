// The batch body, and its delivery to the local backend server.
#include "backend/campaigns/content_events_http_tracker.h"

#include <gtest/gtest.h>

#include "backend/campaigns/content_events_request.h"
#include "backend/core/async.h"
#include "backend/core/quor_server.h"
#include "backend/networking/network_client_factory.h"
#include "tests/support/log_capture.h"
#include "tools/backend_server/backend_server.h"

namespace Tavrin::ContentEvents {
namespace {

using namespace std::chrono_literals;

// Fills the lists with 10, 20, 30 and s1, s2, s3 up to the counts. Both optionals are set even for
// a count of 0, so Event(0, 0) has empty lists, not absent ones.
ContentEvent Event(int longCount, int stringCount) {
  ContentEvent event;
  event.Key = "level_played";
  event.EntityId = "level-12";
  event.Value = 42;
  // This is 11:45:10 UTC on 2024-05-01; with the offset of two hours the body shows
  // 13:45:10+02:00.
  event.Date = Engine::SystemTime{} + 1714563910s;
  event.DateOffset = 2h;
  event.LongParameters.emplace();
  for (int i = 1; i <= longCount; ++i) event.LongParameters->push_back(i * 10);
  event.StringParameters.emplace();
  for (int i = 1; i <= stringCount; ++i) event.StringParameters->push_back("s" + std::to_string(i));
  return event;
}

TEST(ContentEventsHttpTrackerTest, TheBodyCarriesTheMembersInOrderAndAtMostFiveParametersOfEachKind) {
  auto body = ContentEventsHttpTracker::Body({Event(7, 2)}, true);
  // Compares the dumped text, so the order of members counts too. Of the seven numbers 10 to 70
  // the last two are dropped, and the value 42 is written as a string.
  EXPECT_EQ(Networking::Value(body).dump(),
            R"({"events":[{"entity_type":"item","entity_id":"level-12","event_key":"level_played",)"
            R"("event_date":"2024-05-01T13:45:10+02:00","event_value":"42","sandbox":true,)"
            R"("cdi1":10,"cdi2":20,"cdi3":30,"cdi4":40,"cdi5":50,"cds1":"s1","cds2":"s2"}]})");
  // Its parameter lists were never set, so the body must leave the keys out and not write nulls.
  ContentEvent bare;
  auto plain = Networking::Value(ContentEventsHttpTracker::Body({bare}, false))["events"][0];
  EXPECT_FALSE(plain.contains("cdi1"));
  EXPECT_FALSE(plain.contains("cds1"));
  EXPECT_EQ(plain["sandbox"], false);
}

TEST(ContentEventsHttpTrackerTest, AnEmptyBatchSendsNothingAndAFailingHandOverIsLogged) {
  int handed = 0;
  ContentEventsHttpTracker counting(false, [&](ContentEventsHttpTracker::RequestPtr) { ++handed; });
  counting.TrackEvents({});
  EXPECT_EQ(handed, 0);
  // The exception from the hand-over must end inside TrackEvents: the caller sees no throw, and
  // the message survives in the log.
  ContentEventsHttpTracker failing(
      false, [](ContentEventsHttpTracker::RequestPtr) { throw std::runtime_error("queue unavailable"); });
  TestSupport::LogCapture log;
  EXPECT_NO_THROW(failing.TrackEvents({Event(1, 1)}));
  EXPECT_TRUE(log.Contains("[ContentEvents] Error: queue unavailable"));
}

TEST(ContentEventsHttpTrackerTest, ABatchReachesTheServerAsAPostToTheContentEventsPath) {
  Tools::BackendServer server{Tools::BackendServerOptions{}};
  server.Start();
  Networking::NetworkClientFactory factory{nullptr};
  std::vector<Networking::NetworkResponse<std::string>> replies;
  // Stands in for the persistent queue: sends at once.
  ContentEventsHttpTracker tracker(
      false,
      [&](ContentEventsHttpTracker::RequestPtr request) {
        EXPECT_EQ(request->BaseUri(), server.BaseUri());
        // Waits for the reply inside the hand-over, so replies is already filled when TrackEvents
        // returns and the checks below need no polling.
        replies.push_back(Core::Async::RunAndWait(factory[server.BaseUri()].SafeSendRequest(request)));
      },
      server.BaseUri());
  // Two events in one call must travel as one request with two entries.
  tracker.TrackEvents({Event(1, 1), Event(0, 0)});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].IsSuccessful()) << "the server accepts the body";
  auto seen = server.RequestsTo(ContentEventsRequest::PATH);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(nlohmann::json::parse(seen[0].body)["events"].size(), 2u);
}

TEST(ContentEventsRequestTest, GoesToTheProductionServerByDefault) {
  auto request = ContentEventsRequest::CreateRequest(nullptr);
  EXPECT_EQ(request->BaseUri(), Networking::QuorServer::Production().Uri());
  EXPECT_EQ(request->Method(), "POST");
  // Spelled out instead of using PATH, so a changed constant fails here; the delivery test above
  // would follow the change.
  EXPECT_EQ(request->Path(), "report/content/events");
}

}  // namespace
}  // namespace Tavrin::ContentEvents
