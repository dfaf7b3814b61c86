/*
 * Opens shared libraries through the dynamic linker and looks up their functions by name.
 * LibraryBinder works on a LibraryLoader, so Open must come before Lookup, and a caller can make a
 * series of calls and check for an error once at the end.
 */
#include "engine/core/shared_library.h"

#include <dlfcn.h>

namespace Engine {
namespace {

class DynamicLinkerLoader final : public LibraryLoader {
 public:
  void* Open(const std::string& fileName, std::string& error) override {
    // Local: the library's names never stand in for another's; now: a missing function
    // fails here, not at its first call.
    void* library = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) error = LastError(fileName + " could not be opened");
    return library;
  }

  void* Symbol(void* library, const std::string& name, std::string& error) override {
    // Clears any older message, so that LastError reports on this lookup.
    dlerror();
    void* found = dlsym(library, name.c_str());
    if (!found) error = LastError(name + " not found");
    return found;
  }

 private:
  static std::string LastError(const std::string& fallback) {
    const char* why = dlerror();
    // The text belongs to the linker and may be overwritten by a later call, hence the copy.
    return why ? std::string(why) : fallback;
  }
};

}  // namespace

std::shared_ptr<LibraryLoader> SystemLibraryLoader() {
  static const auto loader = std::make_shared<DynamicLinkerLoader>();
  return loader;
}

void LibraryBinder::Open(const std::string& fileName) {
  // After a failure this does nothing, so the first error is the one kept.
  if (!Ok()) return;
  std::string error;
  library_ = loader_.Open(fileName, error);
  if (!library_) error_ = error.empty() ? fileName + " could not be opened" : error;
}

void* LibraryBinder::Lookup(const std::string& name) {
  if (!Ok() || !library_) {
    if (Ok()) error_ = "no library opened for " + name;
    return nullptr;
  }
  std::string error;
  void* found = loader_.Symbol(library_, name, error);
  if (!found) error_ = error.empty() ? name + " not found" : error;
  return found;
}

}  // namespace Engine
