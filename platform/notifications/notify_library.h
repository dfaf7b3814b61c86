// The few functions of the desktop's notification library (libnotify) and of glib under it that
// the desktop display calls, as one table filled when the first notification is shown: the game
// starts without loading them, and shows notifications in the log when one is missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/shared_library.h"

namespace Lumivar {

inline constexpr const char* GLIB_LIBRARY_FILE = "libglib-2.0.so.0";
inline constexpr const char* GOBJECT_LIBRARY_FILE = "libgobject-2.0.so.0";
inline constexpr const char* NOTIFY_LIBRARY_FILE = "libnotify.so.4";

struct NotifyLibrary {
  // glib's error record (domain, code, message): its layout is part of glib's stable interface.
  struct Error {
    std::uint32_t domain;
    int code;
    char* message;
  };

  int (*init)(const char* appName) = nullptr;
  void (*uninit)() = nullptr;
  void* (*notificationNew)(const char* summary, const char* body, const char* icon) = nullptr;
  int (*notificationShow)(void* notification, Error** error) = nullptr;
  void (*objectUnref)(void* object) = nullptr;
  void (*errorFree)(Error* error) = nullptr;

  // Every function, or nothing and `error` naming the first library or function missing.
  static std::optional<NotifyLibrary> Load(Engine::LibraryLoader& loader, std::string& error);
};

}  // namespace Lumivar
