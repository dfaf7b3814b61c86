/*
 * Builds requests in memory and compares the exact URI and body bytes they turn into, with no
 * server involved. For GET, both parameter maps are merged into the query; for POST and PUT, the
 * ordinary parameters become a JSON body and only the URI parameters reach the query. The
 * remaining tests cover the pieces around that step: percent-encoding, query parsing, and the form
 * and JSON serializers. Expected strings are compared whole, so the order in which a test adds its
 * parameters is part of what it checks.
 */
#include "backend/networking/network_request_builder.h"

#include <gtest/gtest.h>

#include "backend/networking/form_url_serializer.h"
#include "backend/networking/torvel_json_serializer.h"
#include "backend/networking/uri_query_extensions.h"
#include "backend/networking/url_encoding.h"

namespace Tavrin::Networking {
namespace {

// The trailing slash matters: relative paths resolve against it by being appended, which is why
// the tests can write BASE + path as the expected URI.
const std::string BASE = "https://api.quor.example/";

std::shared_ptr<NetworkRequest> Request(const std::string& method, const std::string& path = "nexum/api/sessions") {
  return std::make_shared<NetworkRequest>(BASE, path, method);
}

TEST(NetworkRequestBuilderTest, GetQueryEncodesTextSkipsAbsentValuesAndExpandsLists) {
  auto request = Request("GET", "app/sdk/remote-config");
  request->AddParameter("a", "x y").AddParameter("b", nullptr).AddParameter("c", Value::array({1, 2}));
  auto message = NetworkRequestBuilder::Build(*request);
  EXPECT_EQ(message.uri, BASE + "app/sdk/remote-config?a=x+y&c[]=1&c[]=2");
  EXPECT_FALSE(message.content.has_value());
  EXPECT_EQ(message.method, "GET");
}

TEST(NetworkRequestBuilderTest, QueryIsTheUnionOfBothMapsInOrder) {
  auto request = Request("GET", "p");
  // The pair k=v stands in both maps but is written once, at its first position. The boolean is
  // written as True with a capital, unlike in JSON.
  request->AddParameter("k", "v").AddParameter("only", true).AddUriParameter("k", "v").AddUriParameter("n", 5);
  EXPECT_EQ(NetworkRequestBuilder::Build(*request).uri, BASE + "p?k=v&only=True&n=5");
}

TEST(NetworkRequestBuilderTest, PostSendsParametersAsBodyAndOnlyUriParametersInTheQuery) {
  auto request = Request("POST");
  request->AddParameter("module_id", 1).AddParameter("name", "a b").AddUriParameter("idfv", "device");
  auto message = NetworkRequestBuilder::Build(*request);
  EXPECT_EQ(message.uri, BASE + "nexum/api/sessions?idfv=device");
  ASSERT_TRUE(message.content.has_value());
  // In the body the number stays a number and the space stays a space; URL encoding applies to the
  // query alone.
  EXPECT_EQ(message.content->bytes, R"({"module_id":1,"name":"a b"})");
  EXPECT_EQ(message.content->mediaType, "application/json");
}

TEST(NetworkRequestBuilderTest, BodyMethodsWithoutParametersSendNull) {
  for (const char* method : {"POST", "PUT"}) {
    auto message = NetworkRequestBuilder::Build(*Request(method));
    ASSERT_TRUE(message.content.has_value()) << method;
    EXPECT_EQ(message.content->bytes, "null") << method;
    EXPECT_EQ(message.uri, BASE + "nexum/api/sessions") << method;
  }
}

TEST(NetworkRequestBuilderTest, AnExistingQueryIsKeptAndPairsFollowAfterAmpersand) {
  auto request = Request("GET", "path?x=1");
  request->AddUriParameter("y", "2");
  EXPECT_EQ(NetworkRequestBuilder::Build(*request).uri, BASE + "path?x=1&y=2");
  // With nothing to add, the path's own query is left as it is, without a trailing ampersand.
  EXPECT_EQ(NetworkRequestBuilder::Build(*Request("GET", "path?x=1")).uri, BASE + "path?x=1");
}

TEST(NetworkRequestBuilderTest, AnAbsentValueInABodyMethodFailsNamingTheParameter) {
  auto request = Request("POST");
  // The same null would be skipped in a GET query. A body method refuses it, and the text has to
  // match exactly because it names the parameter at fault.
  request->AddParameter("campaign_id", nullptr);
  try {
    NetworkRequestBuilder::Build(*request);
    FAIL() << "the build must fail";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Parameter campaign_id value is null");
  }
}

TEST(NetworkRequestBuilderTest, PathsResolveAsRelativeReferences) {
  struct Case {
    std::string base, path, expected;
  };
  // The base is treated as a document address. Without its final slash "v1" counts as the last
  // segment and is replaced, so "sessions" lands at the root; a leading slash discards the base
  // path, and ".." climbs one level.
  const Case cases[] = {
      {"https://h.example/", "nexum/api/sessions", "https://h.example/nexum/api/sessions"},
      {"https://h.example/v1/", "sessions", "https://h.example/v1/sessions"},
      {"https://h.example/v1", "sessions", "https://h.example/sessions"},
      {"https://h.example/v1/", "/root", "https://h.example/root"},
      {"https://h.example/v1/", "../up", "https://h.example/up"},
  };
  for (const auto& c : cases) EXPECT_EQ(NetworkRequestBuilder::ResolveUri(c.base, c.path), c.expected) << c.path;
}

TEST(NetworkRequestBuilderTest, BuildingLeavesTheRequestUnchanged) {
  auto request = Request("GET", "p");
  request->AddParameter("a", 1);
  auto first = NetworkRequestBuilder::Build(*request);
  auto second = NetworkRequestBuilder::Build(*request);
  EXPECT_EQ(first.uri, second.uri);
  // GET writes both maps into one query, so this shows that the merge happens outside the request
  // and does not create a URI map in it.
  EXPECT_EQ(request->UriParameters(), nullptr);
}

TEST(NetworkRequestTest, MapsAreAbsentUntilAddedAndReplaceInPlace) {
  NetworkRequest request(BASE, "p", "GET");
  EXPECT_EQ(request.Parameters(), nullptr);
  EXPECT_EQ(request.UriParameters(), nullptr);
  // The second "a" overwrites the value but keeps the first position, so the dump starts with
  // "a":3 and not with b.
  request.AddParameter("a", 1).AddParameter("b", 2).AddParameter("a", 3);
  // A name with several values keeps the last one here: {"x", "y"} becomes "y".
  request.AddParameters(NameValueCollection{{"c", {"x", "y"}}});
  request.AddParameter(Parameter{"d", "4"});
  ASSERT_NE(request.Parameters(), nullptr);
  EXPECT_EQ(Value(*request.Parameters()).dump(), R"({"a":3,"b":2,"c":"y","d":"4"})");
  EXPECT_EQ((Parameter{"flag", false}.ToString()), "flag=False");
}

TEST(UrlEncodingTest, KeepsTheUnreservedSetAndEncodesEveryOtherByte) {
  EXPECT_EQ(UrlEncode("aZ09-_.!*()"), "aZ09-_.!*()");
  // Encoding works on UTF-8 bytes, so é becomes two escapes, %C3%A9. The tilde is escaped as well,
  // although many encoders leave it alone.
  EXPECT_EQ(UrlEncode("a b&c=d/é~"), "a+b%26c%3Dd%2F%C3%A9%7E");
  // Decoding accepts lower-case hex such as %3d and passes malformed escapes through unchanged, so
  // neither %zz nor a lone % at the end raises an error.
  EXPECT_EQ(UrlDecode("a+b%26c%3dd%zz%"), "a b&c=d%zz%");
}

TEST(UriQueryExtensionsTest, WritesEveryValueAndParsesDefensively) {
  // A repeated name is written once per value and without the brackets that the request builder
  // adds to lists.
  EXPECT_EQ(UriQueryExtensions::ToQueryString({{"a b", {"1", "2"}}, {"c", {"x&y"}}}), "a+b=1&a+b=2&c=x%26y");
  // Repeated names keep the last value, so a is 3; the empty part between && is ignored and spaces
  // around a value are trimmed. A part that does not split into exactly one name and one value,
  // such as c, d== or e=1=2, keeps its name with empty text.
  auto parsed = UriQueryExtensions::ParseQueryString("https://h.example/p?a=1&&b=%20two%20&c&a=3&d==&e=1=2");
  EXPECT_EQ(parsed.at("a"), "3");
  EXPECT_EQ(parsed.at("b"), "two");
  EXPECT_EQ(parsed.at("c"), "");
  EXPECT_EQ(parsed.at("d"), "");
  EXPECT_EQ(parsed.at("e"), "");
}

TEST(FormUrlSerializerTest, WritesPairsInOrder) {
  ParameterMap map;
  // b is added before a so that an alphabetically sorted output would fail the comparison.
  map["b"] = "x y";
  map["a"] = true;
  auto content = FormUrlSerializer().Serialize(&map);
  EXPECT_EQ(content.bytes, "b=x+y&a=True");
  EXPECT_EQ(content.mediaType, "application/x-www-form-urlencoded");
}

}  // namespace
}  // namespace Tavrin::Networking

namespace Tavrin::Networking {
namespace {

TEST(JsonSerializersTest, DefaultWritesNullForAbsentMapsAndTorvelAnEmptyObject) {
  DefaultJsonSerializer standard;
  TorvelJsonSerializer torvel;
  // A null pointer stands for an absent map. The two serializers differ in how they write it, and
  // below in that the second one also rejects a top-level array that the first accepts.
  EXPECT_EQ(standard.Serialize(nullptr).bytes, "null");
  EXPECT_EQ(torvel.Serialize(nullptr).bytes, "{}");
  EXPECT_EQ(standard.Deserialize("[1]"), Value::array({1}));
  EXPECT_THROW(torvel.Deserialize("[1]"), DeserializationError);
  EXPECT_THROW(standard.Deserialize("{oops"), DeserializationError);
}

}  // namespace
}  // namespace Tavrin::Networking
