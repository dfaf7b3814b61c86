// The persistent request queue's files, restored as the backend does at start: the input up to
// its first NUL byte is the array file, the rest (when there is a NUL) its journal. Whatever
// they hold, restoring keeps the requests that convert, never fails, and every restored
// request can be taken.
#include <filesystem>

#include "backend/networking/json_network_storage.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::QuietLog();
  const std::string_view text = Fuzz::Text(data, size);
  const auto split = text.find('\0');
  const auto file = Fuzz::WriteScratch("com.network-storage.file", text.substr(0, split));
  auto journal = file;
  journal += ".journal";
  std::error_code ec;
  std::filesystem::remove(journal, ec);
  if (split != std::string_view::npos) Fuzz::WriteScratch("com.network-storage.file.journal", text.substr(split + 1));
  Tavrin::Networking::JsonNetworkStorage storage(file);
  const std::size_t count = storage.Count();
  for (std::size_t i = 0; i < count; ++i) {
    if (!storage.PeekRequest()) Fuzz::Fault("a restored request is missing");
    if (!storage.DequeueRequest()) Fuzz::Fault("a restored request cannot be taken");
  }
  storage.WaitForStores();
  return 0;
}
