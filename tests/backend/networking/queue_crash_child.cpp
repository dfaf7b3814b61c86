// The child of the queue crash test: over the queue file in argv[1], adds requests numbered
// from argv[2] and drains some, reporting on stdout "A <n>" once an append is stored and
// "D <n>" when a request is taken off, until it is killed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend/networking/json_network_storage.h"

namespace {

void Report(char kind, long long number) {
  std::string line = std::string(1, kind) + " " + std::to_string(number) + "\n";
  // One write per line: the parent never sees half a report.
  if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  using namespace Tavrin::Networking;
  JsonNetworkStorage storage{std::filesystem::path(argv[1])};
  long long next = std::atoll(argv[2]);
  for (unsigned step = 0;; ++step) {
    auto request = std::make_shared<NetworkRequest>("http://127.0.0.1:9/", "nexum/api/event/new", "POST");
    long long number = next++;
    request->AddParameter("n", number).AddParameter("padding", std::string(64, 'x'));
    storage.EnqueueRequest(request, [number] { Report('A', number); });
    if (step % 3 == 2) {
      if (auto head = storage.DequeueRequest()) Report('D', head->Parameters()->at("n").get<long long>());
    }
    if (step % 16 == 0) storage.WaitForStores();
  }
}
