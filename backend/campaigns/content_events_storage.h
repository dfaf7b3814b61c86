// IContentEventsStorage keeps the unsent content events across restarts; ContentEventsStorage is
// the file form: {"Items": [{"Key", "EntityId", "Value", "LongParameters", "StringParameters",
// "Date"}, ...]}, oldest first.
//
// Contract:
// - SaveEvents replaces the file atomically (temporary file, flush, rename, folder flush): a
//   crash leaves the previous list or the new one. Errors are logged as
//   "[ContentEvents] Save events: ..." and change nothing in memory.
// - LoadEvents returns the stored list, or nullopt. A missing file is logged as information
//   ("[ContentEvents] Content events not found: ..."). A file that cannot be read as the form
//   above is logged as a warning ("[ContentEvents] Load events: ...") and kept beside the
//   storage as "<path>.damaged", so the next save does not destroy it. A damaged item is
//   skipped with a warning and the others are kept; an item without a date (written by older
//   builds) is dated at loading.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "backend/campaigns/content_event.h"

namespace Tavrin::ContentEvents {

class IContentEventsStorage {
 public:
  virtual ~IContentEventsStorage() = default;
  virtual void SaveEvents(const std::vector<ContentEvent>& events) = 0;
  virtual std::optional<std::vector<ContentEvent>> LoadEvents() = 0;
};

class ContentEventsStorage final : public IContentEventsStorage {
 public:
  static constexpr const char* FILE_NAME = "content.events.queue.file";

  explicit ContentEventsStorage(std::filesystem::path storagePath,
                                std::shared_ptr<const Engine::IWallClock> clock = nullptr);
  // The core's storage directory joined with FILE_NAME; nullopt without a storage directory.
  static std::optional<std::filesystem::path> DefaultPath();

  void SaveEvents(const std::vector<ContentEvent>& events) override;
  std::optional<std::vector<ContentEvent>> LoadEvents() override;

  const std::filesystem::path& StoragePath() const { return _storagePath; }

 private:
  std::filesystem::path _storagePath;
  std::shared_ptr<const Engine::IWallClock> _clock;
};

}  // namespace Tavrin::ContentEvents
