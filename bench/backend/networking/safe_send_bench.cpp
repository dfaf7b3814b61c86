// A safe send through the whole HTTP layer against the local server, next to a bare libcurl
// exchange of the same request in the same run: the difference is the layer's own cost (request
// building, session, coroutine hops, classification).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include "backend/networking/curl_transport.h"
#include "backend/networking/network_client_factory.h"
#include "backend/networking/network_request_builder.h"
#include "tools/backend_server/backend_server.h"

namespace {

using namespace Tavrin::Networking;

Tools::BackendServer& Server() {
  static Tools::BackendServer* server = [] {
    auto* s = new Tools::BackendServer(Tools::BackendServerOptions{});
    s->Start();
    return s;
  }();
  return *server;
}

void BM_SafeSend(benchmark::State& state) {
  NetworkClientFactory factory(nullptr);
  auto& client = factory[Server().BaseUri()];
  auto request = std::make_shared<NetworkRequest>(Server().BaseUri(), "nexum/api/event/new", "POST");
  request->AddParameter("campaign_id", 1);
  for (auto _ : state) {
    auto response = Tavrin::Core::Async::RunAndWait(client.SafeSendRequest(request));
    if (!response.IsSuccessful()) state.SkipWithError("send failed");
  }
  Server().ClearRequests();
}
BENCHMARK(BM_SafeSend)->UseRealTime();

// The layer's transport alone, on the calling thread: separates the exchange from the hops.
void BM_TransportPerform(benchmark::State& state) {
  auto request = std::make_shared<NetworkRequest>(Server().BaseUri(), "nexum/api/event/new", "POST");
  request->AddParameter("campaign_id", 1);
  auto message = NetworkRequestBuilder::Build(*request);
  for (auto _ : state) {
    auto response = CurlTransport::Perform(message, {}, {});
    if (!response.IsSuccessStatusCode()) state.SkipWithError("send failed");
  }
  Server().ClearRequests();
}
BENCHMARK(BM_TransportPerform)->UseRealTime();

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_PlainCurlPerform(benchmark::State& state) {
  std::string url = Server().BaseUri() + "nexum/api/event/new";
  const char* body = R"({"campaign_id":1})";
  for (auto _ : state) {
    CURL* handle = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");  // as the layer asks
    if (curl_easy_perform(handle) != CURLE_OK) state.SkipWithError("perform failed");
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
  }
  Server().ClearRequests();
}
BENCHMARK(BM_PlainCurlPerform)->UseRealTime();

}  // namespace
