// A damaged preferences store: what can still be read is kept, the damaged file is kept beside
// it, and the store says whether anything was lost. The fixture is the store the game leaves at
// level 5 with the sound on (its keys and values as a real run wrote them).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "engine/core/preferences_salvage.h"
#include "engine/core/sqlite_preferences.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {
using Engine::PreferenceValue;
using Engine::SqlitePreferences;
namespace fs = std::filesystem;

std::string Achievement(const std::string& name) {
  return R"({"name":")" + name +
         R"(","isRePassable":false,"passedTimes":0,"displayType":0,"conditionToPass":{"progress":{"conditionName":"level_completed","value":1},"conditionName":"level_completed"},"conditionToReset":{"progress":{"conditionName":"","value":0},"conditionName":""}})";
}

// In the order the game first writes them (the store's rowid order).
std::vector<std::pair<std::string, PreferenceValue>> LevelFiveWithSoundOn() {
  std::vector<std::pair<std::string, PreferenceValue>> rows = {
      {"platform.advertising_id", std::string("45377EFD-F196-4F87-BAAC-48114CB6B8B5")},
      {"com.consent-kit.key.consent-status", std::int64_t{0}},
      {"SavedLevel",
       std::string(R"({"UndoCount":3,"IsExtraFlasksAdded":false,"Flasks":[{"segments":[{"colorId":4,"size":3},)"
                   R"({"colorId":12,"size":1}],"maxSegmentsCount":4},{"segments":[{"colorId":4,"size":1},)"
                   R"({"colorId":12,"size":3}],"maxSegmentsCount":4},{"segments":[],"maxSegmentsCount":4},)"
                   R"({"segments":[],"maxSegmentsCount":4}],"UndoHistory":[]})")},
      {"currentLevelId", std::int64_t{2}},
      {"currentRandomLevelIndex", std::int64_t{0}},
      {"globalLevelId", std::int64_t{5}},
      {"nextLevelId", std::int64_t{3}},
      {"randomLevelIndexes", std::string("null")},
  };
  for (const char* name : {"Diamond mind", "Explorer", "Lord", "Master", "Rookie", "Sage", "Strategist", "Superstar",
                           "Triumphant", "Wizard"}) {
    rows.emplace_back(std::string("achievement.data.") + name, Achievement(name));
  }
  rows.emplace_back("levelBestMoves", std::string(R"({"3df1bd96263f09e5":3})"));
  rows.emplace_back("soundOn", std::int64_t{1});
  return rows;
}

// The same player much later: many more stored values after the first ones, on several pages.
std::vector<std::pair<std::string, PreferenceValue>> LongPlayed() {
  auto rows = LevelFiveWithSoundOn();
  for (int i = 0; i < 300; ++i) rows.emplace_back("achievement.data.Later " + std::to_string(i), Achievement("x"));
  return rows;
}

void Write(const fs::path& file, const std::vector<std::pair<std::string, PreferenceValue>>& rows) {
  SqlitePreferences prefs(file);
  for (const auto& [key, value] : rows) {
    if (auto* i = std::get_if<std::int64_t>(&value)) {
      prefs.SetInt(key, *i);
    } else if (auto* s = std::get_if<std::string>(&value)) {
      prefs.SetString(key, *s);
    }
    prefs.Save();  // one commit per write, as the game flushes progress keys
  }
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Overwrite(const fs::path& file, std::size_t offset, const std::string& bytes) {
  std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
  io.seekp(static_cast<std::streamoff>(offset));
  io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Flip(const fs::path& file, std::size_t offset, std::size_t count) {
  std::string bytes = Bytes(file).substr(offset, count);
  for (char& c : bytes) c = static_cast<char>(~c);
  Overwrite(file, offset, bytes);
}

constexpr std::size_t PAGE = 4096;

PreferenceValue Read(const SqlitePreferences& prefs, const std::string& key, const PreferenceValue& like) {
  if (std::holds_alternative<std::int64_t>(like)) return prefs.GetInt(key, -999);
  return prefs.GetString(key, "<absent>");
}

struct Damage {
  const char* name;
  bool longPlayed;
  std::function<void(const fs::path&)> harm;
  bool levelKept;       // globalLevelId 5 comes back
  bool soundKept;       // soundOn 1 comes back
  bool complete;        // nothing was lost
  const char* lostKey;  // a key the log and the report name as lost, when the index tells
};

TEST(PreferencesRecovery, EachDamageKeepsWhatItCanAndSaysWhatWasLost) {
  const Damage damages[] = {
      {"zero bytes", false, [](const fs::path& f) { fs::resize_file(f, 0); }, false, false, false, nullptr},
      {"cut to 5000 bytes", false, [](const fs::path& f) { fs::resize_file(f, 5000); }, false, true, false, nullptr},
      {"cut after the table's page", false, [](const fs::path& f) { fs::resize_file(f, 2 * PAGE); }, true, true, true,
       nullptr},
      {"the key index overwritten", false, [](const fs::path& f) { Overwrite(f, 2 * PAGE, std::string(PAGE, 'Z')); },
       true, true, true, nullptr},
      {"the table page's header flipped", false, [](const fs::path& f) { Flip(f, PAGE, 12); }, false, false, false,
       "globalLevelId"},
      {"the file header garbled", false, [](const fs::path& f) { Overwrite(f, 0, std::string(100, '#')); }, false,
       false, false, nullptr},
      {"not a database at all", false, [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "no database"; },
       false, false, false, nullptr},
      {"long played: a later page overwritten", true,
       [](const fs::path& f) { Overwrite(f, fs::file_size(f) - 3 * PAGE, std::string(PAGE, '\x5a')); }, true, true,
       false, nullptr},
      {"long played: cut in the middle", true, [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); },
       true, true, false, nullptr},
      {"long played: bytes flipped in the middle", true,
       [](const fs::path& f) { Flip(f, fs::file_size(f) / 2 - 200, 400); }, true, true, false, nullptr},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    TestSupport::TempDir dir;
    const auto file = dir / "preferences.db";
    const auto rows = damage.longPlayed ? LongPlayed() : LevelFiveWithSoundOn();
    Write(file, rows);
    damage.harm(file);
    const std::string damagedBytes = Bytes(file);

    TestSupport::LogCapture log;
    std::map<std::string, PreferenceValue> kept;
    {
      SqlitePreferences prefs(file);
      ASSERT_TRUE(prefs.Recovery().has_value()) << "the damage was not noticed";
      ASSERT_TRUE(prefs.DamagedCopy().has_value());
      EXPECT_EQ(Bytes(*prefs.DamagedCopy()), damagedBytes) << "the damaged file is kept as it was";
      EXPECT_FALSE(prefs.CannotSaveReason().has_value());
      EXPECT_EQ(prefs.Recovery()->complete, damage.complete);
      EXPECT_EQ(prefs.ProgressLost(), !damage.complete);
      EXPECT_EQ(prefs.GetInt("globalLevelId", 1), damage.levelKept ? 5 : 1);
      EXPECT_EQ(prefs.GetInt("soundOn", 0), damage.soundKept ? 1 : 0);
      // Nothing read off a damaged page is garbage: what comes back is what was stored.
      for (const auto& [key, value] : rows) {
        if (!prefs.HasKey(key)) continue;
        EXPECT_EQ(Read(prefs, key, value), value) << key;
        kept.emplace(key, value);
      }
      EXPECT_EQ(prefs.Recovery()->kept.size(), kept.size()) << "only the stored keys come back";
      if (damage.complete) {
        EXPECT_EQ(kept.size(), rows.size());
      }
      if (damage.lostKey) {
        const auto& lost = prefs.Recovery()->lost;
        EXPECT_NE(std::find(lost.begin(), lost.end(), damage.lostKey), lost.end());
      }
      EXPECT_TRUE(log.Contains("Preferences: kept from the damaged store:"));
      EXPECT_TRUE(log.Contains(damage.complete ? "nothing was lost" : "lost in the damage"));
      prefs.SetInt("afterwards", 1);
    }
    // The recovered store is a sound store: it opens without damage and keeps new writes.
    SqlitePreferences reopened(file);
    EXPECT_FALSE(reopened.Recovery().has_value());
    EXPECT_EQ(reopened.GetInt("afterwards"), 1);
    for (const auto& [key, value] : kept) EXPECT_EQ(Read(reopened, key, value), value) << key;
  }
}

// Fuzz-like: the long-played store cut at many lengths and flipped at many places. Whatever the
// damage, opening never crashes or hangs, leaves a store that saves, and a store that says
// nothing was lost lost nothing. A cut only removes: what comes back is never garbage.
TEST(PreferencesRecovery, NoDamageCrashesOrHangsAndACutNeverBringsBackGarbage) {
  TestSupport::TempDir dir;
  const auto pristine = dir / "pristine.db";
  const auto rows = LongPlayed();
  Write(pristine, rows);
  const std::size_t size = fs::file_size(pristine);
  std::mt19937 random(20261225);
  struct Harm {
    std::string name;
    std::function<void(const fs::path&)> apply;
    bool cut;
  };
  std::vector<Harm> harms;
  for (std::size_t length = 0; length < size; length += 1777) {
    harms.push_back(
        {"cut to " + std::to_string(length), [length](const fs::path& f) { fs::resize_file(f, length); }, true});
  }
  for (int i = 0; i < 40; ++i) {
    const std::size_t offset = random() % size;
    const std::size_t count = 1 + random() % 300;
    harms.push_back({"flip " + std::to_string(count) + " at " + std::to_string(offset),
                     [offset, count, size](const fs::path& f) { Flip(f, offset, std::min(count, size - offset)); },
                     false});
  }
  for (const auto& harm : harms) {
    SCOPED_TRACE(harm.name);
    TestSupport::TempDir caseDir;
    const auto file = caseDir / "preferences.db";
    fs::copy_file(pristine, file);
    harm.apply(file);
    {
      SqlitePreferences prefs(file);
      EXPECT_FALSE(prefs.CannotSaveReason().has_value());
      std::size_t missing = 0;
      for (const auto& [key, value] : rows) {
        if (!prefs.HasKey(key)) {
          ++missing;
        } else if (harm.cut) {
          EXPECT_EQ(Read(prefs, key, value), value) << key;
        }
      }
      if (prefs.Recovery() && prefs.Recovery()->complete) {
        EXPECT_EQ(missing, 0u);
      }
      if (missing) {
        EXPECT_TRUE(prefs.ProgressLost());
      }
      prefs.SetInt("afterwards", 7);
    }
    EXPECT_EQ(SqlitePreferences(file).GetInt("afterwards"), 7);
  }
}

TEST(PreferencesRecovery, TheSalvageStopsWithinItsBudget) {
  TestSupport::TempDir dir;
  const auto file = dir / "preferences.db";
  Write(file, LongPlayed());
  Overwrite(file, fs::file_size(file) / 2, std::string(PAGE, '\x5a'));
  Engine::SalvageLimits tight;
  tight.maxSteps = 5000;
  const auto stopped = Engine::SalvagePreferences(file, tight);
  EXPECT_FALSE(stopped.complete);
  EXPECT_EQ(stopped.problem, "the salvage ran out of time");
  Engine::SalvageLimits fewProbes;
  fewProbes.maxProbes = 1;
  EXPECT_FALSE(Engine::SalvagePreferences(file, fewProbes).complete);
  EXPECT_GT(Engine::SalvagePreferences(file).rows.size(), Engine::SalvagePreferences(file, tight).rows.size());
}

// A kill after the damaged file was moved aside and before the recovered store took its place:
// the next start finds the recovered store beside no store and puts it in place.
TEST(PreferencesRecovery, AnInterruptedRecoveryIsFinishedAtTheNextStart) {
  TestSupport::TempDir dir;
  const auto file = dir / "preferences.db";
  auto recovering = file;
  recovering += ".recovering";
  Write(recovering, LevelFiveWithSoundOn());
  SqlitePreferences prefs(file);
  EXPECT_EQ(prefs.GetInt("globalLevelId", 1), 5);
  EXPECT_FALSE(fs::exists(recovering));
  // One left half-written beside the damaged store is dropped: that store is salvaged again.
  Write(recovering, {{"globalLevelId", std::int64_t{9}}});
  std::ofstream(dir / "preferences.db.recovering-journal") << "hot";
  SqlitePreferences again(file);
  EXPECT_EQ(again.GetInt("globalLevelId", 1), 5);
  EXPECT_FALSE(fs::exists(recovering));
}

}  // namespace
