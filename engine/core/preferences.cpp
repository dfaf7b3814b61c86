/*
 * Keeps typed values in a map under one recursive mutex and tells a derived store about changes
 * through hooks. Setters go through Put and the typed getters through Typed, while a Save inside a
 * transaction is merely noted until the outermost end runs it. The change hooks run with the mutex
 * held and after the map has changed, so they see the new state.
 */
#include "engine/core/preferences.h"

#include "engine/core/log.h"

namespace Engine {

bool MemoryPreferences::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

void MemoryPreferences::OnWrongType(const std::string& key, const char* expected) {
  Log::Warning("Preferences: '{}' holds another type than the {} read; the default is used", key, expected);
}

// The value under the key when it has the asked type; a value of another type is damage
// (nothing the game writes reads back that way), reported once per key.
template <class T>
const T* MemoryPreferences::Typed(std::string_view key, const char* expected) const {
  // The returned pointer refers into values_, so the caller must hold the mutex until it has
  // copied the value.
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  if (auto* v = std::get_if<T>(&it->second)) return v;
  if (!wrongTypeLogged_[it->first]) {
    wrongTypeLogged_[it->first] = true;
    const_cast<MemoryPreferences*>(this)->OnWrongType(it->first, expected);
  }
  return nullptr;
}

std::int64_t MemoryPreferences::GetInt(std::string_view key, std::int64_t defaultValue) const {
  std::lock_guard lock(mutex_);
  auto* v = Typed<std::int64_t>(key, "integer");
  return v ? *v : defaultValue;
}

double MemoryPreferences::GetFloat(std::string_view key, double defaultValue) const {
  std::lock_guard lock(mutex_);
  auto* v = Typed<double>(key, "number");
  return v ? *v : defaultValue;
}

std::string MemoryPreferences::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  auto* v = Typed<std::string>(key, "text");
  return v ? *v : std::string(defaultValue);
}

void MemoryPreferences::Put(std::string_view key, PreferenceValue value) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end())
    it = values_.emplace(std::string(key), std::move(value)).first;
  else
    it->second = std::move(value);
  // A newly written value gets its own report if a getter of another type meets it later.
  wrongTypeLogged_.erase(it->first);
  OnChanged(it->first, &it->second);
}

void MemoryPreferences::SetInt(std::string_view key, std::int64_t value) { Put(key, value); }
void MemoryPreferences::SetFloat(std::string_view key, double value) { Put(key, value); }
void MemoryPreferences::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void MemoryPreferences::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return;
  // Erasing destroys the key string held by the map, and the hook still needs the name.
  std::string name = it->first;
  values_.erase(it);
  OnChanged(name, nullptr);
}

void MemoryPreferences::DeleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  OnDeletedAll();
}

void MemoryPreferences::Save() {
  std::lock_guard lock(mutex_);
  if (transactionDepth_ > 0) {
    saveHeld_ = true;
    return;
  }
  ++saveCount_;
  OnSave();
}

void MemoryPreferences::BeginTransaction() {
  std::lock_guard lock(mutex_);
  ++transactionDepth_;
}

void MemoryPreferences::EndTransaction() {
  std::lock_guard lock(mutex_);
  // An end without a begin is ignored, so the depth cannot go negative.
  if (transactionDepth_ == 0) return;
  // With two nested transactions and a save inside, the inner end lowers the depth from 2 to 1 and
  // returns; the outer one reaches 0 and commits.
  if (--transactionDepth_ > 0 || !saveHeld_) return;
  saveHeld_ = false;
  // The depth is already 0 here, so this call commits instead of being held again.
  Save();
}

bool MemoryPreferences::InTransaction() const {
  std::lock_guard lock(mutex_);
  return transactionDepth_ > 0;
}

int MemoryPreferences::SaveCount() const {
  std::lock_guard lock(mutex_);
  return saveCount_;
}

}  // namespace Engine
