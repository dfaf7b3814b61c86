// A preferences store that keeps what each commit made durable: the states a kill could leave
// on disk. A test walks them to prove that no kill between two commits can leave a half-made
// change.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/preferences.h"

namespace TestSupport {

class CommitRecorder : public Engine::MemoryPreferences {
 public:
  using State = std::map<std::string, Engine::PreferenceValue, std::less<>>;

  // The durable state after each commit, oldest first.
  const std::vector<State>& Commits() const { return commits_; }
  void Forget() { commits_.clear(); }

  static std::int64_t Int(const State& state, const std::string& key, std::int64_t absent) {
    auto found = state.find(key);
    if (found == state.end()) return absent;
    auto* value = std::get_if<std::int64_t>(&found->second);
    return value ? *value : absent;
  }
  static std::string String(const State& state, const std::string& key) {
    auto found = state.find(key);
    if (found == state.end()) return {};
    auto* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string();
  }

 protected:
  void OnSave() override { commits_.push_back(values_); }

 private:
  std::vector<State> commits_;
};

}  // namespace TestSupport
