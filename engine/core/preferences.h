// The persistent key-value store of integers, floats and strings (the game's saved progress).
//
// Contract: reads see every earlier write at once; Save() makes all writes so far durable
// (a committed transaction) before it returns. A value read with the getter of another type
// yields the default, as a key that is absent does. Writes that belong together are grouped
// in a PreferencesTransaction: the saves asked for inside it become one commit at its end, so a
// kill leaves either all of them or none.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

class IPreferences {
 public:
  virtual ~IPreferences() = default;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual std::int64_t GetInt(std::string_view key, std::int64_t defaultValue = 0) const = 0;
  virtual double GetFloat(std::string_view key, double defaultValue = 0.0) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual void SetInt(std::string_view key, std::int64_t value) = 0;
  virtual void SetFloat(std::string_view key, double value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  virtual void Save() = 0;
  // Nestable; only the outermost end commits what the saves inside asked for.
  virtual void BeginTransaction() = 0;
  virtual void EndTransaction() = 0;
};

// Holds the store's saves from construction to destruction and commits them once.
class PreferencesTransaction {
 public:
  explicit PreferencesTransaction(IPreferences& preferences) : preferences_(preferences) {
    preferences_.BeginTransaction();
  }
  ~PreferencesTransaction() { preferences_.EndTransaction(); }
  PreferencesTransaction(const PreferencesTransaction&) = delete;
  PreferencesTransaction& operator=(const PreferencesTransaction&) = delete;

 private:
  IPreferences& preferences_;
};

using PreferenceValue = std::variant<std::int64_t, double, std::string>;

// In-memory store: the base of the SQLite one and a store for tests. Thread-safe.
class MemoryPreferences : public IPreferences {
 public:
  bool HasKey(std::string_view key) const override;
  std::int64_t GetInt(std::string_view key, std::int64_t defaultValue = 0) const override;
  double GetFloat(std::string_view key, double defaultValue = 0.0) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  void SetInt(std::string_view key, std::int64_t value) override;
  void SetFloat(std::string_view key, double value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Save() override;
  void BeginTransaction() override;
  void EndTransaction() override;

  // Commits made (a save inside a transaction counts once, at its end).
  int SaveCount() const;
  bool InTransaction() const;

 protected:
  // Called under the lock after each change; the durable store records what to write.
  virtual void OnChanged(const std::string& /*key*/, const PreferenceValue* /*valueOrNullWhenDeleted*/) {}
  virtual void OnDeletedAll() {}
  virtual void OnSave() {}
  // A getter found the key holding another type; logged once per key.
  virtual void OnWrongType(const std::string& key, const char* expected);

  mutable std::recursive_mutex mutex_;
  std::map<std::string, PreferenceValue, std::less<>> values_;

 private:
  void Put(std::string_view key, PreferenceValue value);
  template <class T>
  const T* Typed(std::string_view key, const char* expected) const;
  mutable std::map<std::string, bool, std::less<>> wrongTypeLogged_;
  int saveCount_ = 0;
  int transactionDepth_ = 0;
  bool saveHeld_ = false;
};

}  // namespace Engine
