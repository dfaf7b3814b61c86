#include "engine/core/preferences.h"

namespace Engine {

bool MemoryPreferences::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

std::int64_t MemoryPreferences::GetInt(std::string_view key, std::int64_t defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<std::int64_t>(&it->second)) return *v;
  return defaultValue;
}

double MemoryPreferences::GetFloat(std::string_view key, double defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<double>(&it->second)) return *v;
  return defaultValue;
}

std::string MemoryPreferences::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(defaultValue);
}

void MemoryPreferences::Put(std::string_view key, PreferenceValue value) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), std::move(value)).first;
  else it->second = std::move(value);
  OnChanged(it->first, &it->second);
}

void MemoryPreferences::SetInt(std::string_view key, std::int64_t value) { Put(key, value); }
void MemoryPreferences::SetFloat(std::string_view key, double value) { Put(key, value); }
void MemoryPreferences::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void MemoryPreferences::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return;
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
  ++saveCount_;
  OnSave();
}

int MemoryPreferences::SaveCount() const {
  std::lock_guard lock(mutex_);
  return saveCount_;
}

}  // namespace Engine
