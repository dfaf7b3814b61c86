// Libraries opened when a feature first needs them rather than linked: the game starts without
// paying for them, and plays on without the feature when one is missing. A library once opened
// stays open for the rest of the process (the desktop libraries we open cannot be unloaded
// safely). The loader is an interface so tests can make a library or a function go missing.
#pragma once

#include <memory>
#include <string>

namespace Engine {

class LibraryLoader {
 public:
  virtual ~LibraryLoader() = default;
  // Opens a library by its file name (a soname such as "libnotify.so.4"); nullptr and `error`
  // set when it cannot.
  virtual void* Open(const std::string& fileName, std::string& error) = 0;
  // A function of an opened library; nullptr and `error` set when it has none by that name.
  virtual void* Symbol(void* library, const std::string& name, std::string& error) = 0;
};

// The dynamic linker's (dlopen, dlsym). Shared: it keeps no state of its own.
std::shared_ptr<LibraryLoader> SystemLibraryLoader();

// Fills a table of function pointers from libraries: each Open and Bind after the first failure
// does nothing, and Error() names what was missing, for one log line.
class LibraryBinder {
 public:
  explicit LibraryBinder(LibraryLoader& loader) : loader_(loader) {}

  // Opens a library; the Binds after it look in it.
  void Open(const std::string& fileName);

  template <class Function>
  void Bind(Function*& function, const std::string& name) {
    // POSIX guarantees a function's address survives the trip through void*.
    function = reinterpret_cast<Function*>(Lookup(name));
  }

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  void* Lookup(const std::string& name);

  LibraryLoader& loader_;
  void* library_ = nullptr;
  std::string error_;
};

}  // namespace Engine
