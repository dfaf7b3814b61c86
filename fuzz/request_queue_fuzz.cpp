// The persistent request queue's file, restored as the backend does at start: whatever the
// file holds, restoring it keeps the requests that convert and never fails.
#include "backend/networking/json_network_storage.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::QuietLog();
  const auto file = Fuzz::WriteScratch("com.network-storage.file", Fuzz::Text(data, size));
  Tavrin::Networking::JsonNetworkStorage storage(file);
  const std::size_t count = storage.Count();
  for (std::size_t i = 0; i < count; ++i) {
    if (!storage.PeekRequest()) Fuzz::Fault("a restored request is missing");
    if (!storage.DequeueRequest()) Fuzz::Fault("a restored request cannot be taken");
  }
  storage.WaitForStores();
  return 0;
}
