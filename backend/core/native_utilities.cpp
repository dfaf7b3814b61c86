/*
 * Keeps the process's one native shim in a function-local static, with a mutex beside it. Instance
 * creates the shim when the slot is empty, and SetInstance swaps it under the same lock. The
 * language list is read through Instance like the header's other calls.
 */
#include "backend/core/native_utilities.h"

#include <algorithm>
#include <mutex>

#include "backend/core/device.h"
#include "backend/core/shim_editor.h"
#ifdef __ANDROID__
#include "backend/core/shim_android.h"
#endif

namespace Tavrin::Native {
namespace {

std::mutex& ShimLock() {
  static std::mutex lock;
  return lock;
}
std::shared_ptr<INativeShim>& ShimSlot() {
  static std::shared_ptr<INativeShim> shim;
  return shim;
}

std::shared_ptr<INativeShim> CreateShim() {
#ifdef __ANDROID__
  return ShimAndroid::FromPlayer();
#else
  return std::make_shared<ShimEditor>();
#endif
}

}  // namespace

INativeShim& NativeUtilities::Instance() {
  std::lock_guard lock(ShimLock());
  auto& shim = ShimSlot();
  if (!shim) shim = CreateShim();
  return *shim;
}

void NativeUtilities::SetInstance(std::shared_ptr<INativeShim> shim) {
  std::lock_guard lock(ShimLock());
  ShimSlot() = std::move(shim);
}

std::vector<std::string> NativeUtilities::LocalePreferredLanguages() {
  auto& shim = Instance();
  int count = shim.LocalePreferredLanguagesCount();
  if (count <= 0) return {"en"};
  std::vector<std::string> languages;
  // A count of 8 reads indexes 0 to 5; a count of 2 reads 0 and 1.
  for (int index = 0; index < std::min(count, MAX_PREFERED_LANGUAGES); ++index) {
    languages.push_back(shim.LocalePreferredLanguageAtIndex(index));
  }
  return languages;
}

}  // namespace Tavrin::Native
