// The dynamic linker's loader: what it finds, and what it says when a library or a function is
// missing (the line a feature logs before it does without).
#include "engine/core/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(SharedLibraryTest, BindsFunctionsOfAnOpenedLibrary) {
  Engine::LibraryBinder binder(*Engine::SystemLibraryLoader());
  binder.Open("libc.so.6");
  std::size_t (*length)(const char*) = nullptr;
  binder.Bind(length, "strlen");
  ASSERT_TRUE(binder.Ok()) << binder.Error();
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("flask"), 5u);
}

// The first missing piece is named and nothing after it is bound.
TEST(SharedLibraryTest, NamesTheFirstMissingLibraryOrFunction) {
  struct Case {
    const char* library;
    const char* first;
    const char* named;
  };
  for (const Case& c : {Case{"libno-such-lumivar-library.so.1", "strlen", "libno-such-lumivar-library.so.1"},
                        Case{"libc.so.6", "no_such_lumivar_function", "no_such_lumivar_function"}}) {
    Engine::LibraryBinder binder(*Engine::SystemLibraryLoader());
    binder.Open(c.library);
    std::size_t (*first)(const char*) = nullptr;
    std::size_t (*second)(const char*) = nullptr;
    binder.Bind(first, c.first);
    binder.Bind(second, "strlen");
    EXPECT_FALSE(binder.Ok()) << c.named;
    EXPECT_NE(binder.Error().find(c.named), std::string::npos) << binder.Error();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr) << "bound after a failure";
  }
}

}  // namespace
