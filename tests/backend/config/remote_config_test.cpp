// The store against the local backend server over loopback: fetch, cache file, change events and
// every lookup rule.
#include "backend/config/remote_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "backend/core/atomic_text_file.h"
#include "backend/networking/network_client_factory.h"
#include "backend/networking/network_errors.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/backend_server/backend_server.h"

namespace Tavrin::RemoteConfig {
using Core::FileNotFoundError;
using Core::FileOpenError;
using Core::ReadTextFile;
namespace {

// Stands for a caller's own type in the custom lookups. Its zero defaults are what a failed read
// without a caller's default gives back.
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
// Generates the to_json and from_json functions that nlohmann finds through the type's namespace.
// The generated from_json throws when the value is no object or lacks x or y.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Point, x, y)

void Put(const std::filesystem::path& path, const std::string& text) {
  // An ofstream creates no folders, and its state is not checked here, so without this step a
  // write into the missing Config folder would be lost silently.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Overrides just the answer's body and leaves the other fault fields at their defaults.
Tools::PathFault Body(std::string body) {
  Tools::PathFault fault;
  fault.body = std::move(body);
  return fault;
}

// No served text contains cached_only or gives undo the value 1, so seeing either in the store
// proves that the cache file was loaded.
const char* const CACHED = R"([{"key": "undo", "value": 1}, {"key": "cached_only", "value": true}])";

// Started before the store is made, which takes the server's address.
struct RunningServer : Tools::BackendServer {
  RunningServer() : Tools::BackendServer(Tools::BackendServerOptions{}) { Start(); }
};

// Connects a real store to a running server and a cache path in a temporary folder. Nothing is
// written to the cache path up front, so a test that needs an earlier cache puts it there before
// fetching.
class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Attached before a test can fetch, so raised holds the complete list of events in order. The
    // flag is combined with its old value, so one event on a wrong thread keeps it false even if
    // later ones arrive correctly.
    subscription = store.RemoteConfigChanged().Attach([this](SourceConfig source) {
      raised.push_back(source);
      raisedOnMainThread = raisedOnMainThread && std::this_thread::get_id() == mainThread;
    });
  }

  void Serve(const std::string& json) {
    Put(dir / "served.json", json);
    server.SetRemoteConfigFile(dir / "served.json");
  }

  // Runs while store is being initialized and uses server, factory and dispatcher, so these must
  // be declared above store. The request callback captures the fixture and looks up the client by
  // the server's address at each call.
  RemoteConfigServices Services() {
    RemoteConfigServices services;
    services.request = [this](RemoteConfigServices::RequestPtr request, Core::CancellationToken token) {
      return factory[server.BaseUri()].SendRequest(std::move(request), token);
    };
    services.serverUri = server.BaseUri();
    services.dispatcher = &dispatcher;
    return services;
  }

  // Runs one fetch while this thread plays the main thread; returns its failure, if any.
  std::exception_ptr Fetch(std::optional<Networking::ParameterMap> custom = std::nullopt,
                           std::shared_ptr<Core::CancellationSource> source = nullptr) {
    // The fetch runs as a future while this thread keeps calling OnUpdate between waits of 1 ms.
    // Work handed to the dispatcher runs inside those calls; blocking on get() at once would leave
    // it undone and could hang the test.
    auto done = Core::Async::SpawnFuture(store.SendRequestRemoteConfigAsync(std::move(custom), std::move(source)));
    while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) dispatcher.OnUpdate();
    try {
      // get() rethrows what ended the fetch. It is caught and returned as a pointer so that a test
      // can check the type and still look at the store afterwards.
      done.get();
      return nullptr;
    } catch (...) {
      return std::current_exception();
    }
  }

  // Tests the type by rethrowing, so a class derived from E matches too. A null pointer, meaning
  // the fetch succeeded, gives false, and so does an exception of another type, which the last
  // handler swallows.
  template <class E>
  static bool Is(std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const E&) {
      return true;
    } catch (...) {
    }
    return false;
  }

  TestSupport::TempDir dir;
  std::filesystem::path cachePath = dir / "Config" / "RemoteConfig.json";
  RunningServer server;
  Networking::NetworkClientFactory factory{nullptr};
  Core::TorvelMainThreadDispatcher dispatcher;
  // Members are built in declaration order and destroyed in reverse. The store therefore finds its
  // path, server and dispatcher ready, and at the end the subscription goes first, then the store,
  // then the things it uses.
  RemoteConfig store{0, cachePath.string(), Services()};
  std::vector<SourceConfig> raised;
  // The fixture is constructed on the thread that runs the test body, which is also the one
  // calling OnUpdate in Fetch.
  std::thread::id mainThread = std::this_thread::get_id();
  bool raisedOnMainThread = true;
  Common::Subscription subscription;
};

TEST_F(RemoteConfigTest, AFetchReplacesTheMapSavesTheTextAsReceivedAndRaisesRemoteOnTheMainThread) {
  Serve(R"([{"key": "undo", "value": 5}, {"key": "undo", "value": 7}, {"key": 3, "value": 1}])");
  // An older cache is present so that the test shows it being replaced; a successful fetch raises
  // no Default event for it.
  Put(cachePath, CACHED);
  EXPECT_EQ(Fetch(), nullptr);
  EXPECT_EQ(raised, std::vector<SourceConfig>{SourceConfig::Remote});
  EXPECT_TRUE(raisedOnMainThread);
  EXPECT_EQ(store.GetValue(RemoteConfigKeyInt("undo")), 7);
  EXPECT_EQ(store.Snapshot()->size(), 1u);
  // Both undo entries and the numeric key are still in the file although the map has a single
  // entry. The cache is thus saved from the answer's text and not from the parsed map, where 5 and
  // the numeric key are gone.
  EXPECT_EQ(ReadTextFile(cachePath), R"([{"key":"undo","value":5},{"key":"undo","value":7},{"key":3,"value":1}])");
  // The temporary file used for the save must have been renamed or removed by the time the fetch
  // ends.
  EXPECT_FALSE(std::filesystem::exists(cachePath.string() + ".temp"));
}

TEST_F(RemoteConfigTest, EveryLookupAcceptsOnlyItsFormAndFallsBackToItsDefault) {
  // The values sit at the edges of the lookups: 3000000000 is above the 32-bit maximum of
  // 2147483647, 18446744073709551615 is the largest unsigned 64-bit number and too big for a
  // signed one, and 5.0 is a double although it has no fraction.
  Serve(R"([
    {"key": "flag", "value": true}, {"key": "flag_text", "value": "true"},
    {"key": "five", "value": 5}, {"key": "five_double", "value": 5.0},
    {"key": "huge", "value": 3000000000}, {"key": "tiny", "value": -3000000000},
    {"key": "beyond_long", "value": 18446744073709551615},
    {"key": "half_text", "value": " 0.5 "}, {"key": "comma_text", "value": "0,5"},
    {"key": "name", "value": "kitty"}, {"key": "list", "value": [1, "a"]},
    {"key": "map", "value": {"b": 1, "a": 2}}, {"key": "point", "value": {"x": 3, "y": 4}},
    {"key": "nothing", "value": null}
  ])");
  ASSERT_EQ(Fetch(), nullptr);
  // Capturing starts after the fetch, so the message checked at the end comes from the lookups.
  TestSupport::LogCapture log;
  struct Case {
    const char* what;
    bool holds;
  };
  // All lookups run while this array is built, before the first expectation, so an exception from
  // one would end the test without naming its case. Integer lookups reject 5.0 but int clamps
  // 3000000000 to 2147483647, while float and double also take text such as " 0.5 ". The lower
  // limit is written as -2147483647 - 1 because 2147483648 is no int literal.
  const Case cases[] = {
      {"bool from a boolean", store.GetValue(RemoteConfigKeyBool("flag"))},
      {"bool from the text \"true\" is the default", !store.GetValue(RemoteConfigKeyBool("flag_text"))},
      {"bool from a number is the default", !store.GetValue(RemoteConfigKeyBool("five"))},
      {"bool with a caller's default", store.GetValue("missing", true)},
      {"long from an integer", store.GetValue(RemoteConfigKeyLong("five")) == 5},
      {"long from 5.0 is the default", store.GetValue(RemoteConfigKeyLong("five_double")) == 0},
      {"long beyond 64 bits is the default", store.GetValue(RemoteConfigKeyLong("beyond_long")) == 0},
      {"long keeps large values", store.GetValue(RemoteConfigKeyLong("huge")) == 3000000000},
      {"int clamps above", store.GetValue(RemoteConfigKeyInt("huge")) == 2147483647},
      {"int clamps below", store.GetValue(RemoteConfigKeyInt("tiny")) == -2147483647 - 1},
      {"int from 5.0 is the default", store.GetIntValue("five_double", -1) == -1},
      {"float from 5.0", store.GetValue(RemoteConfigKeyFloat("five_double")) == 5.0f},
      {"float from an integer", store.GetValue(RemoteConfigKeyFloat("five")) == 5.0f},
      {"float from a boolean", store.GetValue(RemoteConfigKeyFloat("flag")) == 1.0f},
      {"float from text with a dot", store.GetValue(RemoteConfigKeyFloat("half_text")) == 0.5f},
      {"float from text that is no number", store.GetFloatValue("name", 2.5f) == 2.5f},
      {"float from text with a comma", store.GetFloatValue("comma_text", 2.5f) == 2.5f},
      {"float from a list", store.GetValue(RemoteConfigKeyFloat("list")) == 0.0f},
      {"double from text", store.GetValue(RemoteConfigKeyDouble("half_text")) == 0.5},
      {"double with a caller's default", store.GetDoubleValue("missing", 1.25) == 1.25},
      {"string from a string", store.GetValue(RemoteConfigKeyString("name")) == "kitty"},
      {"string from a number is empty", store.GetValue(RemoteConfigKeyString("five")).empty()},
      {"string with a caller's default", store.GetValue("five", "fallback") == "fallback"},
      {"list from an array", store.GetValue(RemoteConfigKeyList("list")) == ConfigList{1, "a"}},
      {"list from a string is empty", store.GetValue(RemoteConfigKeyList("name")).empty()},
      {"dictionary from an object",
       store.GetValue(RemoteConfigKeyDictionary("map")) == ConfigDictionary{{"a", 2}, {"b", 1}}},
      {"dictionary from a list is empty", store.GetValue(RemoteConfigKeyDictionary("list")).empty()},
      {"custom type from an object", store.GetValue(RemoteConfigKey<Point>("point")) == Point{3, 4}},
      {"custom type from a string is the default", store.GetValue(RemoteConfigKey<Point>("name")) == Point{}},
      {"custom with a caller's default", store.GetCustomValue("missing", Point{1, 1}) == Point{1, 1}},
      {"a null value was never stored", !store.GetRawValue("nothing").has_value()},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.holds) << c.what;
  EXPECT_TRUE(log.Contains("[RemoteConfig] Error: ")) << "a failed custom read is logged";
}

TEST_F(RemoteConfigTest, ANewerConfigurationWithoutAKeyDropsIt) {
  Serve(R"([{"key": "undo", "value": 5}, {"key": "kitty_level", "value": 40}])");
  ASSERT_EQ(Fetch(), nullptr);
  Serve(R"([{"key": "undo", "value": 4}])");
  ASSERT_EQ(Fetch(), nullptr);
  // The map is replaced and not merged: kitty_level was 40 after the first fetch and now reads as
  // the default 0.
  EXPECT_EQ(store.GetValue(RemoteConfigKeyInt("kitty_level")), 0);
  EXPECT_EQ(store.GetValue(RemoteConfigKeyInt("undo")), 4);
  EXPECT_EQ(raised, (std::vector<SourceConfig>{SourceConfig::Remote, SourceConfig::Remote}));
}

TEST_F(RemoteConfigTest, AnAnswerWithoutAValueFailsTheFetchReadsTheCacheAndLeavesItUntouched) {
  Put(cachePath, CACHED);
  // The first element is valid, but the second has no value, so the whole answer is rejected. The
  // 9 must not show up in the store or in the file.
  server.SetFault("app/sdk/remote-config", Body(R"([{"key": "undo", "value": 9}, {"key": "broken"}])"));
  TestSupport::LogCapture log;
  EXPECT_TRUE(Is<RemoteConfigParseError>(Fetch()));
  // Default is the source reported when the values come from the cache file, which is why undo
  // reads 1 below.
  EXPECT_EQ(raised, std::vector<SourceConfig>{SourceConfig::Default});
  EXPECT_EQ(store.GetValue(RemoteConfigKeyInt("undo")), 1);
  // Parsing has to succeed before the answer is saved; otherwise a bad answer would destroy the
  // last good cache.
  EXPECT_EQ(ReadTextFile(cachePath), CACHED);
  EXPECT_TRUE(log.Contains("[QUOR] Error request config: "));
}

TEST_F(RemoteConfigTest, WithTheNetworkDownTheCacheRaisesDefaultOnceAndTheFetchFailsWithTheNetworkError) {
  Put(cachePath, CACHED);
  server.Stop();
  auto error = Fetch();
  // The cache loads well here, yet the caller still gets the network error: falling back does not
  // turn a failed fetch into a success.
  EXPECT_TRUE(Is<Networking::HttpRequestError>(error));
  EXPECT_EQ(raised, std::vector<SourceConfig>{SourceConfig::Default});
  EXPECT_TRUE(store.GetValue(RemoteConfigKeyBool("cached_only")));
}

TEST_F(RemoteConfigTest, ServerErrorsAndCancellationAlsoFallBackToTheCache) {
  Put(cachePath, CACHED);
  Tools::PathFault serverError;
  serverError.status = 503;
  server.SetFault("app/sdk/remote-config", serverError);
  EXPECT_TRUE(Is<Networking::UnsuccessfulStatusError>(Fetch()));

  Tools::PathFault slow;
  // The answer takes 600 ms and the cancellation comes after 50 ms, so the token fires while the
  // request is still waiting.
  slow.delay = std::chrono::milliseconds(600);
  server.SetFault("app/sdk/remote-config", slow);
  auto source = std::make_shared<Core::CancellationSource>();
  source->CancelAfter(std::chrono::milliseconds(50));
  EXPECT_TRUE(Is<Core::OperationCancelledError>(Fetch(std::nullopt, source)));
  // Each of the two failed fetches loads the cache and raises its own event, even though the
  // values are the same both times.
  EXPECT_EQ(raised, (std::vector<SourceConfig>{SourceConfig::Default, SourceConfig::Default}));
}

TEST_F(RemoteConfigTest, WithoutACacheFileTheFileErrorEndsTheFetchAndTheMapStays) {
  Serve(R"([{"key": "undo", "value": 5}])");
  ASSERT_EQ(Fetch(), nullptr);
  // The first fetch created this file. With it gone, the fallback itself fails, and its
  // FileNotFoundError reaches the caller in place of the network error.
  std::filesystem::remove(cachePath);
  server.Stop();
  EXPECT_TRUE(Is<FileNotFoundError>(Fetch()));
  EXPECT_EQ(raised, std::vector<SourceConfig>{SourceConfig::Remote});
  // The values of the first fetch survive because the map is exchanged only once new values have
  // been read in full.
  EXPECT_EQ(store.GetValue(RemoteConfigKeyInt("undo")), 5);
}

TEST_F(RemoteConfigTest, ADamagedCacheIsLoggedAndChangesNothing) {
  Serve(R"([{"key": "undo", "value": 5}])");
  ASSERT_EQ(Fetch(), nullptr);
  // The text breaks off inside the second element. The 2 before it must not reach the store, which
  // keeps 5.
  Put(cachePath, R"([{"key": "undo", "value": 2}, {"key": "undo")");
  server.Stop();
  TestSupport::LogCapture log;
  // Unlike a missing cache file, one that cannot be parsed is just logged, so the caller sees the
  // network error that started the fallback.
  EXPECT_TRUE(Is<Networking::HttpRequestError>(Fetch()));
  EXPECT_TRUE(log.Contains("[QUOR] Config values cannot be loaded: "));
  EXPECT_EQ(raised, std::vector<SourceConfig>{SourceConfig::Remote});
  EXPECT_EQ(store.GetValue(RemoteConfigKeyInt("undo")), 5);
}

TEST_F(RemoteConfigTest, ACacheFileThatCannotBeCreatedFailsTheFetch) {
  // A regular file takes the folder's name, so the cache folder can neither be created nor
  // entered.
  Put(dir / "blocked", "a file where the cache folder should be");
  store.SetRemoteConfigPath((dir / "blocked" / "RemoteConfig.json").string());
  Serve(R"([{"key": "undo", "value": 5}])");
  TestSupport::LogCapture log;
  EXPECT_TRUE(Is<FileOpenError>(Fetch())) << "the unreadable cache's error replaces the write's";
  EXPECT_TRUE(log.Contains("[QUOR] Error request config: Cannot create"));
  // The answer itself was good, but saving comes before publishing, so a failed save leaves the
  // map unchanged and raises no event.
  EXPECT_TRUE(raised.empty());
}

TEST_F(RemoteConfigTest, CustomConditionsGoIntoTheQueryInTheirOrder) {
  Networking::ParameterMap custom;
  // level goes in before country code, the reverse of alphabetical order, so the expected query
  // proves that insertion order is kept.
  custom["level"] = 12;
  custom["country code"] = "de";
  ASSERT_EQ(Fetch(custom), nullptr);
  auto seen = server.RequestsTo("app/sdk/remote-config");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  // Decoded, the names read custom_conditions[level] and custom_conditions[country code]: brackets
  // become %5B and %5D, and the space becomes a plus sign.
  EXPECT_EQ(seen[0].query, "custom_conditions%5Blevel%5D=12&custom_conditions%5Bcountry+code%5D=de");
  EXPECT_TRUE(seen[0].body.empty());
}

}  // namespace
}  // namespace Tavrin::RemoteConfig
