// lumivar-backend-server: the local backend for development. Serves on 127.0.0.1 until stopped
// and prints each request's method and path (never its headers, which carry the token).
#include <CLI/CLI.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "tools/backend_server/backend_server.h"
#include "tools/backend_server/self_signed_certificate.h"

namespace {
// A signal handler may do very little, so it just sets this flag, and the main loop does the
// actual shutdown.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Local backend server for development"};
  Tools::BackendServerOptions options;
  std::string remoteConfig, campaignFile, tlsDir;
  app.add_option("--port", options.port, "Port on 127.0.0.1 (0: any free port)");
  app.add_option("--token", options.expectedToken, "Bearer token every call must carry (empty: none)");
  app.add_option("--remote-config", remoteConfig, "JSON file served as the remote configuration")
      ->check(CLI::ExistingFile);
  app.add_option("--campaign", campaignFile, "JSON file with the campaign a fetch returns")->check(CLI::ExistingFile);
  app.add_option("--tls-dir", tlsDir, "Serve HTTPS with a fresh self-signed certificate written here");
  // Returns from main at this point on a bad option or after printing the help.
  CLI11_PARSE(app, argc, argv);

  try {
    if (!remoteConfig.empty()) options.remoteConfigFile = remoteConfig;
    if (!campaignFile.empty()) {
      std::ifstream in(campaignFile);
      // Malformed JSON throws, which ends the program with the message and exit code 1 below.
      options.campaign = nlohmann::json::parse(in);
    }
    if (!tlsDir.empty()) {
      std::filesystem::create_directories(tlsDir);
      options.tls = Tools::MakeSelfSignedCertificate(tlsDir);
      std::cout << "certificate: " << options.tls->certificate << '\n';
    }
    Tools::BackendServer server(options);
    server.Start();
    // Printed after Start because with port 0 the real port is known only then. The flush makes
    // the line visible at once even when the output is piped.
    std::cout << "listening on " << server.BaseUri() << std::endl;
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    // Index of the first request not yet printed. Each poll fetches the whole list again, so this
    // works only as long as nobody clears the server's requests.
    std::size_t shown = 0;
    while (!stopRequested) {
      // Sets the polling pace: new requests and a stop signal are noticed within about a tenth of
      // a second.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      auto requests = server.Requests();
      for (; shown < requests.size(); ++shown) {
        std::cout << requests[shown].method << ' ' << requests[shown].path << std::endl;
      }
    }
    server.Stop();
  } catch (const std::exception& e) {
    std::cerr << "lumivar-backend-server: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
