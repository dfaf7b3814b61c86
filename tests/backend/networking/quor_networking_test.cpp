// The backend facade against the local server: configuration, the headers and device fields
// the server receives, error replies, and the advertising-identifier provider's failure modes.
#include "backend/networking/quor_networking.h"

#include <gtest/gtest.h>

#include <numeric>

#include "backend/networking/json_network_storage.h"
#include "backend/networking/quor_network_exception.h"
#include "backend/networking/quor_network_request.h"
#include "tests/backend/networking/network_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/backend_server/backend_server.h"

namespace Tavrin::Networking {
namespace {

using namespace std::chrono_literals;
using Core::Async::RunAndWait;
using NetworkTestSupport::WaitFor;

// The server is told to expect this token and the configurations present it. The log test also
// searches the captured lines for it, so it must be a string that cannot turn up by chance.
const std::string TOKEN = "TestToken0000000000000000000000000000000000000000000000000000";

// Answers on the calling thread, before RequestAdvertisingId returns, unless the mode says
// otherwise. The mode is a plain field that is read on whichever thread asks, so a test changes it
// only between requests.
class FakeAdvertisingIdProvider final : public Platform::IAdvertisingIdProvider {
 public:
  enum class Mode { Answer, AnswerTwice, Never, Throw, Hold };
  Mode mode = Mode::Answer;
  std::string identifier = "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE";
  std::atomic<bool> trackingAllowed{true};
  std::string error;

  void RequestAdvertisingId(Callback callback) override {
    switch (mode) {
      case Mode::Throw:
        throw std::runtime_error("provider unavailable");
      case Mode::Never:
        // Keeping the callback leaves the request open without an answer, so only a timeout can
        // end the wait. A later request replaces the one kept here.
        kept_ = std::move(callback);
        return;
      case Mode::AnswerTwice:
        callback(identifier, trackingAllowed, error);
        // The second answer differs from the first in its identifier, so a test that reads back
        // `identifier` knows which of the two was used.
        callback("SECOND", true, "");
        return;
      case Mode::Answer:
        callback(identifier, trackingAllowed, error);
        return;
      case Mode::Hold: {
        // Requests may arrive on other threads while the test takes the held ones out.
        std::lock_guard lock(heldLock_);
        held_.push_back(std::move(callback));
        return;
      }
    }
  }

  // Answers the held requests, the newest first (as a plug-in under load may).
  void AnswerHeldNewestFirst() {
    // The callbacks run after the lock is released. One of them may lead straight to another
    // RequestAdvertisingId, which takes the same non-recursive mutex in Hold mode and would
    // deadlock.
    std::vector<Callback> held;
    {
      std::lock_guard lock(heldLock_);
      held.swap(held_);
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it) (*it)(identifier, trackingAllowed, "");
  }

 private:
  Callback kept_;
  std::mutex heldLock_;
  std::vector<Callback> held_;
};

class QuorNetworkingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tools::BackendServerOptions options;
    options.expectedToken = TOKEN;
    server = std::make_unique<Tools::BackendServer>(options);
    server->Start();
  }

  QuorNetworkingSetup Setup(std::vector<std::string> languages = {"en_US", "fr_US"}) {
    QuorNetworkingSetup setup;
    setup.deviceInfo.idfv = [] { return "IDFV-1"; };
    setup.deviceInfo.region = [] { return "US"; };
    setup.deviceInfo.preferredLanguages = [languages] { return languages; };
    setup.deviceInfo.deviceModel = [] { return "Pixel 6 (abc)"; };
    setup.deviceInfo.appVersion = [] { return "1.2.3"; };
    setup.deviceInfo.advertisingIdProvider = provider;
    // The wait for the provider is armed on the manual timers set below, so these 50ms do not pass
    // by themselves: the timeout comes only when a test calls FireAll.
    setup.timings.advertisingIdTimeout = 50ms;
    setup.timings.timers = sessionTimers;  // the session start and queue never fire by themselves here
    // The hand-off shares ownership of its target, so a facade that still hands work over after
    // the pump is gone has that work dropped instead of reaching a dead dispatcher.
    setup.mainThread = pump.Handoff();
    // By value: a shared facade outlives the test, and its queue may still save after teardown.
    setup.storageDirectory = [path = temp.Path()] { return std::optional(path); };
    setup.clock = clock;
    setup.userAgentParts = [] {
      return UserAgentParts{"com.tavrin.lumivar", "1.2.3", "7", "Phone", "Pixel 6 (abc)", "Android 25"};
    };
    return setup;
  }

  // Installs a fresh shared facade configured against the local server.
  QuorNetworking& ConfigureShared(QuorNetworkingSetup setup) {
    // Replaces the facade left by an earlier test, since one facade accepts only one successful
    // Configure.
    QuorNetworking::InstallShared(std::make_unique<QuorNetworking>(std::move(setup)));
    QuorNetworking::Configuration configuration;
    configuration.AuthorizationToken = TOKEN;
    configuration.Server = QuorServer(server->BaseUri());
    // Blocks until the configuration is done, which includes the provider's answer. The provider
    // must therefore be in an answering mode here; tests that need Hold or Throw switch only after
    // this call.
    RunAndWait(QuorNetworking::Shared().Configure(configuration));
    return QuorNetworking::Shared();
  }

  std::shared_ptr<FakeAdvertisingIdProvider> provider = std::make_shared<FakeAdvertisingIdProvider>();
  std::shared_ptr<NetworkTestSupport::ManualTimerSource> sessionTimers =
      std::make_shared<NetworkTestSupport::ManualTimerSource>();
  // The seconds stand for 13:07:09 UTC and the offset adds one hour, so a header reading 14:07:09
  // shows that local time is sent.
  std::shared_ptr<Engine::ManualWallClock> clock = std::make_shared<Engine::ManualWallClock>(
      Engine::SystemTime{} + std::chrono::seconds(1709644029), std::chrono::hours(1));  // 2024-03-05T14:07:09 local
  TestSupport::TempDir temp;
  NetworkTestSupport::MainThreadPump pump;
  std::unique_ptr<Tools::BackendServer> server;
};

TEST_F(QuorNetworkingTest, ConfigureChoosesTheServer) {
  struct Case {
    // A server given as Qa2 without an address ends up as production, Qa1 stays as it is, and a
    // bare address becomes a custom environment.
    QuorServer given;
    QuorServer expected;
  } cases[] = {
      {QuorServer(QuorNetworkingEnvironment::Qa2, std::nullopt), QuorServer::Production()},
      {QuorServer::Qa1(), QuorServer::Qa1()},
      {QuorServer("https://own.example/"), QuorServer(QuorNetworkingEnvironment::Custom, "https://own.example/")},
  };
  for (const auto& c : cases) {
    QuorNetworkingSetup setup = Setup();
    // The session start goes to the local server: no test reaches the configured hosts.
    setup.startRequest = [this] {
      return std::make_shared<NetworkRequest>(server->BaseUri(), "nexum/api/sessions", "POST");
    };
    // Each case needs a facade of its own, because a second Configure on the same one throws.
    QuorNetworking networking(std::move(setup));
    EXPECT_FALSE(networking.CurrentServer().Uri().has_value()) << "no address before configuration";
    QuorNetworking::Configuration configuration;
    configuration.AuthorizationToken = TOKEN;
    configuration.Server = c.given;
    RunAndWait(networking.Configure(configuration));
    EXPECT_EQ(networking.CurrentServer(), c.expected);
    EXPECT_TRUE(networking.IsConfigured());
  }
}

TEST_F(QuorNetworkingTest, ConfigureRefusesAMissingTokenASecondCallAndAMissingStorageDirectory) {
  QuorNetworkingSetup setup = Setup();
  setup.startRequest = [this] {
    return std::make_shared<NetworkRequest>(server->BaseUri(), "nexum/api/sessions", "POST");
  };
  QuorNetworking networking(std::move(setup));
  QuorNetworking::Configuration noToken;
  // A refused token leaves the facade unconfigured but usable: the same object is configured
  // successfully a few lines below.
  EXPECT_THROW(RunAndWait(networking.Configure(noToken)), std::invalid_argument);
  EXPECT_FALSE(networking.IsConfigured());

  QuorNetworking::Configuration first;
  first.AuthorizationToken = TOKEN;
  first.Server = QuorServer(server->BaseUri());
  RunAndWait(networking.Configure(first));
  QuorNetworking::Configuration second = first;
  second.Server = QuorServer::Qa1();
  // The second configuration differs only in its server, so the address check that follows would
  // notice if it had been applied before the refusal.
  EXPECT_THROW(RunAndWait(networking.Configure(second)), std::logic_error);
  EXPECT_EQ(networking.CurrentServer().Uri(), server->BaseUri()) << "the first configuration stays";

  QuorNetworkingSetup homeless = Setup();
  homeless.storageDirectory = [] { return std::optional<std::filesystem::path>(); };
  QuorNetworking noStorage(std::move(homeless));
  // The token and server are the ones that worked above, which leaves the absent directory as the
  // only cause. The failure must not leave a session behind.
  EXPECT_THROW(RunAndWait(noStorage.Configure(first)), std::runtime_error);
  EXPECT_EQ(noStorage.Session(), nullptr);
  EXPECT_FALSE(noStorage.IsConfigured());
}

TEST_F(QuorNetworkingTest, RequestsBeforeConfigureFail) {
  QuorNetworking networking(Setup());
  auto request = std::make_shared<NetworkRequest>(server->BaseUri(), "x", "POST");
  EXPECT_THROW(RunAndWait(networking.Request(request)), std::logic_error);
  // SafeRequest turns a failed send into a response status, but using it before Configure is a
  // caller's error and throws just like Request.
  EXPECT_THROW(RunAndWait(networking.SafeRequest(request)), std::logic_error);
}

TEST_F(QuorNetworkingTest, ConfigureStartsTheSessionOnceWithTheDeviceFields) {
  ConfigureShared(Setup());
  // Waits because the end of Configure does not promise that the session start has already reached
  // the server.
  ASSERT_TRUE(WaitFor([&] { return server->RequestsTo("nexum/api/sessions").size() == 1; }));
  // The ordered variant keeps the fields as they were sent, so comparing the dump checks their
  // order too; the plain json type would sort the keys.
  auto body = nlohmann::ordered_json::parse(server->RequestsTo("nexum/api/sessions").front().body);
  EXPECT_EQ(body.dump(), R"({"vendor_id":"IDFV-1","idfv":"IDFV-1","open_id":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE",)"
                         R"("idfa":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"})");
}

TEST_F(QuorNetworkingTest, TheServerReceivesTheBackendHeadersInOrder) {
  ConfigureShared(Setup({"en_US", "fr_US"}));
  RunAndWait(QuorNetworking::Shared().Request(QuorNetworkRequest::GetFeaturesRequest()));
  auto received = server->RequestsTo("nexum/api/user/feature/all");
  ASSERT_EQ(received.size(), 1u);
  const auto& request = received.front();
  EXPECT_EQ(request.Header("Accept-Language"), "en-US;q=1, fr-US;q=0.9");
  EXPECT_EQ(request.Header("Authorization"), "Bearer " + TOKEN);
  EXPECT_EQ(request.Header("Accept"), "application/json");
  // Compared with the facade's own string and not a literal, because the user agent is built once
  // and then reused; its format has a separate test.
  EXPECT_EQ(request.Header("User-Agent"), QuorAuthenticator::userAgent());
  EXPECT_EQ(request.Header("X-Client-Time"), "2024-03-05T14:07:09");
  EXPECT_EQ(request.Header("Accept-Encoding"), "gzip;q=1.0, deflate;q=0.5");
}

TEST(QuorAuthenticatorTest, AddsTheHeadersInOrder) {
  QuorAuthenticator authenticator(
      "T0ken", [] { return DeviceInfo(); },
      [] { return UserAgentParts{"com.tavrin.lumivar", "1", "1", "Phone", "M", "Android 25"}; },
      std::make_shared<Engine::ManualWallClock>());
  // The session only serves as an argument: the message is inspected after Authenticate and is not
  // sent.
  HttpSession session("http://127.0.0.1:1/", nullptr);
  HttpRequestMessage message = authenticator.Authenticate(session, HttpRequestMessage{});
  std::vector<std::string> names;
  for (const auto& [name, value] : message.headers.Items()) names.push_back(name);
  // Accept-Language is in the list although the device information is default-made, so the header
  // is added without any language being set up. Items() gives the headers in the order they were
  // added, which is what this comparison pins.
  EXPECT_EQ(names, (std::vector<std::string>{"Accept-Language", "Authorization", "Accept", "User-Agent",
                                             "Accept-Encoding", "X-Client-Time"}));
  // A manual clock made without arguments stands at the epoch with no offset.
  EXPECT_EQ(message.headers.Get("X-Client-Time"), "1970-01-01T00:00:00");
}

TEST(DeviceInfoTest, GatheredFromTheEngineDeviceAndTheProvider) {
  auto device = std::make_shared<Engine::FixedDeviceInfo>();
  device->deviceModel = "Desk 1";
  device->version = "2.0.1";
  auto provider = std::make_shared<FakeAdvertisingIdProvider>();
  auto sources = DeviceInfoSources::FromDevice(device, provider);
  sources.region = [] { return "FR"; };
  // Eight entries go in and six come out below: the cut to six already happens while the
  // information is gathered, besides the one in AcceptLanguage.
  sources.preferredLanguages = [] { return std::vector<std::string>(8, "fr_FR"); };
  // This uses real pool timers, but the provider answers within the call, so the one-second
  // timeout does not come into play.
  DeviceInfo info = RunAndWait(DeviceInfo::GetInfo(sources, 1s, std::make_shared<PoolTimerSource>()));
  EXPECT_EQ(info.Idfv(), device->deviceUniqueIdentifier);
  EXPECT_EQ(info.Device(), "Desk 1");
  EXPECT_EQ(info.AppVersion(), "2.0.1");
  EXPECT_EQ(info.Region(), "FR");
  EXPECT_EQ(info.Idfa(), provider->identifier);
  EXPECT_EQ(info.PreferredLanguages().size(), 6u);
}

TEST(QuorAuthenticatorTest, AcceptLanguageWeighsTheFirstSixLanguages) {
  EXPECT_EQ(QuorAuthenticator::AcceptLanguage({"en_US", "fr_US"}), "en-US;q=1, fr-US;q=0.9");
  // The weight starts at 1 and drops by 0.1 per place, so the sixth language gets 0.5 and the
  // seventh and eighth are left out. Underscores become hyphens.
  EXPECT_EQ(QuorAuthenticator::AcceptLanguage({"a_A", "b_B", "c_C", "d_D", "e_E", "f_F", "g_G", "h_H"}),
            "a-A;q=1, b-B;q=0.9, c-C;q=0.8, d-D;q=0.7, e-E;q=0.6, f-F;q=0.5");
  EXPECT_EQ(QuorAuthenticator::AcceptLanguage({}), "");
}

TEST(QuorAuthenticatorTest, TheUserAgentCleansTheDeviceModel) {
  // A "(" removes everything up to the next ")", or to the end if none follows, and slashes are
  // dropped. In "A) b (c) d" the first ")" closes nothing and stays, while "(c)" goes and leaves
  // the spaces on both sides of it.
  struct Case {
    const char* model;
    const char* written;
  } cases[] = {{"Pixel 6 (abc)", "Pixel 6 "},
               {"Pixel/6", "Pixel6"},
               {"Tab (x", "Tab "},
               {"A) b (c) d", "A) b  d"},
               {"(all)", ""}};
  for (const auto& c : cases) {
    UserAgentParts parts{"com.tavrin.lumivar", "1.2.3", "7", "Phone", c.model, "Android 25"};
    EXPECT_EQ(QuorAuthenticator::BuildUserAgent(parts),
              std::string("com.tavrin.lumivar/1.2.3 (build: 7; Phone/") + c.written + "; Android 25) NexumTorvel/1.0.0")
        << c.model;
  }
}

TEST_F(QuorNetworkingTest, TheTokenNeverReachesTheLogAndTheUserAgentIsBuiltOnce) {
  // Capturing starts before the configuration, so lines logged while the token is being handed
  // over are searched as well.
  TestSupport::LogCapture log;
  ConfigureShared(Setup());
  RunAndWait(QuorNetworking::Shared().Request(QuorNetworkRequest::GetFeaturesRequest()));
  for (const auto& line : log.Lines()) EXPECT_EQ(line.find(TOKEN), std::string::npos) << line;
  (void)QuorAuthenticator::userAgent();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(QuorAuthenticator::userAgent().rfind("com.tavrin.lumivar/", 0), 0u);
  // "NexumTorvel/1.0.0" has 17 characters, so finding it at size minus 17 means the string ends
  // with it.
  EXPECT_EQ(QuorAuthenticator::userAgent().find("NexumTorvel/1.0.0"), QuorAuthenticator::userAgent().size() - 17);
}

TEST_F(QuorNetworkingTest, DeviceFieldsGoIntoPostBodiesAndGetQueries) {
  // Without tracking consent, idfa and open_id disappear while the idfv fields stay. Bodies carry
  // vendor_id and open_id, which queries lack; queries carry device_region, which bodies lack.
  struct Case {
    bool trackingAllowed;
    const char* body;
    const char* query;
  } cases[] = {
      {true,
       R"({"device_token":"tok","x":1,"vendor_id":"IDFV-1","idfv":"IDFV-1","open_id":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE","idfa":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"})",
       "idfv=IDFV-1&idfa=AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE&device_region=US"},
      {false, R"({"device_token":"tok","x":1,"vendor_id":"IDFV-1","idfv":"IDFV-1"})", "idfv=IDFV-1&device_region=US"},
  };
  auto& networking = ConfigureShared(Setup());
  for (const auto& c : cases) {
    // The facade is configured once for both cases, so the change shows only because the device
    // information is gathered anew for each request.
    provider->trackingAllowed = c.trackingAllowed;
    // Drops what the previous case sent; otherwise the checks for exactly one request would count
    // both cases.
    server->ClearRequests();
    ParameterMap extra;
    extra["x"] = 1;
    RunAndWait(networking.Request(QuorNetworkRequest::DeviceToken("tok", &extra)));
    RunAndWait(networking.Request(QuorNetworkRequest::GetFeaturesRequest()));
    auto posted = server->RequestsTo("app/sdk/device-tokens");
    auto got = server->RequestsTo("nexum/api/user/feature/all");
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(posted.front().body, c.body);
    EXPECT_EQ(posted.front().query, "") << "a POST carries no device query";
    EXPECT_EQ(got.front().query, c.query);
  }
}

TEST_F(QuorNetworkingTest, ACallerParameterWithADeviceFieldNameFailsTheSend) {
  auto& networking = ConfigureShared(Setup());
  ParameterMap clash;
  // Tracking is allowed by default here, so the facade adds an idfa of its own and the two
  // collide. The send fails before anything reaches the event path, and SafeRequest reports it as
  // a status.
  clash["idfa"] = "mine";
  auto response = RunAndWait(networking.SafeRequest(QuorNetworkRequest::SendEvent(&clash)));
  EXPECT_EQ(response.ResponseStatus(), NetworkResponseStatus::GeneralError);
  EXPECT_TRUE(server->RequestsTo("nexum/api/event/new").empty());
}

TEST_F(QuorNetworkingTest, AnErrorReplyIsAGeneralErrorForSafeTypedSendsAndAnExceptionForPlainOnes) {
  auto& networking = ConfigureShared(Setup());
  Tools::PathFault fault;
  fault.errorMessage = "campaign store offline";
  server->SetFault("nexum/api/campaign/get", fault);

  // The typed sends interpret the reply, so an error in it counts as a failure: the safe one gives
  // a status and the plain one throws with the server's message. The untyped send further down
  // hands the same reply back as text.
  auto safe = RunAndWait(networking.SafeRequest<ParameterMap>(QuorNetworkRequest::GetCampaignsRequest()));
  EXPECT_EQ(safe.ResponseStatus(), NetworkResponseStatus::GeneralError);
  try {
    RunAndWait(networking.Request<ParameterMap>(QuorNetworkRequest::GetCampaignsRequest()));
    FAIL() << "expected a QuorNetworkException";
  } catch (const QuorNetworkException& e) {
    EXPECT_EQ(e.Message(), "campaign store offline");
  }
  std::string text = RunAndWait(networking.Request(QuorNetworkRequest::GetCampaignsRequest()));
  EXPECT_EQ(nlohmann::json::parse(text).at("error"), "campaign store offline") << "untyped sends return the text";
}

TEST_F(QuorNetworkingTest, PermanentRequestsAreQueuedExceptGets) {
  auto& networking = ConfigureShared(Setup());
  // The GET goes in before the event. Queued requests arrive in the order of the calls, so if it
  // had been queued it would be at the server by the time the event is.
  networking.PermanentRequest(QuorNetworkRequest::GetFeaturesRequest());
  ParameterMap event;
  event["campaign_id"] = 5;
  networking.PermanentRequest(QuorNetworkRequest::SendEvent(&event));
  ASSERT_TRUE(WaitFor([&] { return server->RequestsTo("nexum/api/event/new").size() == 1; }));
  EXPECT_TRUE(server->RequestsTo("nexum/api/user/feature/all").empty());
  EXPECT_EQ(nlohmann::json::parse(server->RequestsTo("nexum/api/event/new").front().body).at("idfv"), "IDFV-1");
}

TEST_F(QuorNetworkingTest, PermanentRequestsReachTheServerInTheOrderOfTheCalls) {
  auto& networking = ConfigureShared(Setup());
  // Set only after the configuration, which itself waits for an answer that nobody would give in
  // this mode.
  provider->mode = FakeAdvertisingIdProvider::Mode::Hold;
  for (int n = 1; n <= 20; ++n) {
    ParameterMap event;
    event["n"] = n;
    networking.PermanentRequest(QuorNetworkRequest::SendEvent(&event));
  }
  ASSERT_TRUE(WaitFor(
      [&] {
        // Answers on every poll, since requests may ask for the identifier at different moments
        // and a single round could miss later ones. Answering the newest first would reverse the
        // sends if their order followed the answers.
        provider->AnswerHeldNewestFirst();
        return server->RequestsTo("nexum/api/event/new").size() == 20;
      },
      30s));
  std::vector<int> order;
  for (const auto& request : server->RequestsTo("nexum/api/event/new")) {
    order.push_back(nlohmann::json::parse(request.body).at("n").get<int>());
  }
  std::vector<int> expected(20);
  // Fills in 1 to 20, the numbers in the order of the calls above.
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(order, expected);
}

TEST_F(QuorNetworkingTest, WithoutSourcesTheDeviceInformationIsTheInstalledDevicesAndProvidersOwn) {
  auto device = std::make_shared<Engine::FixedDeviceInfo>();
  device->deviceUniqueIdentifier = "feedfacefeedfacefeedfacefeedface";
  device->deviceModel = "Desk 9";
  device->version = "2.0.1";
  // The defaults are shared by the whole process, so they are cleared again at the end of the test
  // for the sake of those that follow.
  DeviceInfoSources::InstallDefaults(device, provider);
  QuorNetworkingSetup setup = Setup();
  // With the sources emptied, the facade has to fall back on the installed defaults; the values
  // set by Setup, such as IDFV-1, would otherwise show up below.
  setup.deviceInfo = {};
  auto& networking = ConfigureShared(std::move(setup));
  EXPECT_EQ(networking.DeviceInfo().Idfv(), "feedfacefeedfacefeedfacefeedface");
  EXPECT_EQ(networking.DeviceInfo().Device(), "Desk 9");
  EXPECT_EQ(networking.DeviceInfo().AppVersion(), "2.0.1");
  EXPECT_EQ(networking.DeviceInfo().Idfa(), provider->identifier);
  ASSERT_TRUE(WaitFor([&] { return server->RequestsTo("nexum/api/sessions").size() == 1; }));
  auto body = nlohmann::json::parse(server->RequestsTo("nexum/api/sessions").front().body);
  EXPECT_EQ(body.value("vendor_id", ""), "feedfacefeedfacefeedfacefeedface") << "the session start says who asks";
  EXPECT_EQ(body.value("idfa", ""), provider->identifier);
  DeviceInfoSources::InstallDefaults(nullptr, nullptr);
  // With no sources and no defaults there is no provider to wait for, so this returns without an
  // identifier even though the timer source is null.
  auto bare = RunAndWait(DeviceInfo::GetInfo({}, 1s, nullptr));
  EXPECT_FALSE(bare.Idfa().has_value());
}

TEST_F(QuorNetworkingTest, TheFirstAnswerOfTheProviderCountsAndItsErrorIsLogged) {
  TestSupport::LogCapture log;
  provider->mode = FakeAdvertisingIdProvider::Mode::AnswerTwice;
  provider->error = "limited";
  auto& networking = ConfigureShared(Setup());
  // The provider passes an error text along with its first answer. The text is logged, but the
  // identifier is still used, and the later "SECOND" does not replace it.
  EXPECT_EQ(networking.DeviceInfo().Idfa(), provider->identifier);
  EXPECT_TRUE(log.Contains("RequestAdvertisingId error: limited"));
}

TEST_F(QuorNetworkingTest, AProviderThatNeverAnswersDelaysRequestsOnlyUntilTheTimeout) {
  TestSupport::LogCapture log;
  provider->mode = FakeAdvertisingIdProvider::Mode::Never;
  // ConfigureShared would block this thread until the timeout, and the timeout comes only when
  // this thread calls FireAll. Configure is therefore spawned as a future here.
  QuorNetworking::InstallShared(std::make_unique<QuorNetworking>(Setup()));
  auto& networking = QuorNetworking::Shared();
  QuorNetworking::Configuration configuration;
  configuration.AuthorizationToken = TOKEN;
  configuration.Server = QuorServer(server->BaseUri());
  auto configuring = Core::Async::SpawnFuture(networking.Configure(configuration));
  // Once the timer is armed the wait has begun, so firing it cannot come too early and be lost.
  ASSERT_TRUE(WaitFor([&] { return sessionTimers->ArmedCount() == 1; }));
  // Only the provider's answer (kept, never given) or the armed timeout can end the wait.
  EXPECT_EQ(configuring.wait_for(0s), std::future_status::timeout) << "still waiting for the provider";
  EXPECT_EQ(sessionTimers->Starts().back(), 50ms);
  sessionTimers->FireAll();
  configuring.get();
  EXPECT_FALSE(networking.DeviceInfo().Idfa().has_value());

  auto sending = Core::Async::SpawnFuture(networking.SafeRequest(QuorNetworkRequest::GetFeaturesRequest()));
  // FireAll emptied the set of armed timers, so one armed timer now is the wait of this new
  // request: the provider is asked again for each send, and an earlier timeout is not remembered.
  ASSERT_TRUE(WaitFor([&] { return sessionTimers->ArmedCount() == 1; }));
  sessionTimers->FireAll();
  EXPECT_TRUE(sending.get().IsSuccessful());
  EXPECT_EQ(server->RequestsTo("nexum/api/user/feature/all").front().query, "idfv=IDFV-1&device_region=US");
  EXPECT_TRUE(log.Contains("RequestAdvertisingId error: no answer"));
}

TEST_F(QuorNetworkingTest, AProviderThatFailsAtOnceFailsRequestsAndQueuesNothing) {
  auto& networking = ConfigureShared(Setup());
  provider->mode = FakeAdvertisingIdProvider::Mode::Throw;
  // A provider that throws makes even SafeRequest throw, unlike the clashing parameter, which
  // becomes a GeneralError status.
  EXPECT_THROW(RunAndWait(networking.SafeRequest(QuorNetworkRequest::GetFeaturesRequest())), std::runtime_error);
  EXPECT_THROW(RunAndWait(networking.Request(QuorNetworkRequest::SendEvent())), std::runtime_error);
  // Capturing starts only now, so the text awaited below comes from the permanent request and not
  // from the two sends above.
  TestSupport::LogCapture log;
  networking.PermanentRequest(QuorNetworkRequest::SendEvent());
  // PermanentRequest gives no result to wait for, so the log line is the sign that it was dealt
  // with. Counting the queue before that could find it empty merely because nothing had happened
  // yet.
  ASSERT_TRUE(WaitFor([&] { return log.Contains("provider unavailable"); }));
  EXPECT_EQ(JsonNetworkStorage(temp / JsonNetworkStorage::FILE_NAME).Count(), 0u);
}

}  // namespace
}  // namespace Tavrin::Networking
