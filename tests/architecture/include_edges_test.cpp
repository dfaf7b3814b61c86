// The layers, checked: every include of the source tree follows an allowed folder-to-folder edge.
// The table is the architecture picture; a new folder joins it here with the layers it may use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Units = std::set<std::string>;

// Merges the given sets into one. Overlaps are harmless because a set keeps one copy, so a row may
// combine groups that share folders.
Units Join(std::initializer_list<Units> parts) {
  Units all;
  for (const auto& p : parts) all.insert(p.begin(), p.end());
  return all;
}

// These namespace-scope sets are built at start-up in the order they are written. ENGINE reads
// ENGINE_LOW, and BELOW_GAME reads ENGINE, LEAVES and BACKEND, so a set must stay below the ones
// it is joined from.
const Units ENGINE_LOW = {"common", "engine/core", "engine/device"};
// engine/app is left out on purpose of the rule: a layer granted ENGINE still may not include it,
// and the app row has to name it separately.
const Units ENGINE = Join({ENGINE_LOW,
                           {"engine/scene", "engine/tween", "engine/render", "engine/ui", "engine/input",
                            "engine/audio", "engine/skeleton"}});
// Split from flow so that localization, sound and tools can be granted these two folders without
// gaining the rest of flow.
const Units LEAVES = {"flow/config", "flow/devlog"};
const Units BACKEND = {"backend/core", "backend/networking", "backend/config", "backend/campaigns", "backend/sdk"};
// The game's subsystems use one another freely; their start-up sits above them.
const Units GAME = {"flow", "presentation", "kitty", "achievements", "monetisation"};
const Units BELOW_GAME = Join({ENGINE, LEAVES, BACKEND, {"puzzle", "platform", "localization", "sound"}});

// What each layer may include besides itself.
const std::map<std::string, Units>& Allowed() {
  // Built on the first call and then shared. Violations compares an iterator from one call with
  // end() from another, which is valid because both refer to this same static map.
  static const std::map<std::string, Units> table = [] {
    std::map<std::string, Units> t;
    t["common"] = {};
    t["engine/core"] = {"common"};
    t["engine/device"] = {"common", "engine/core"};
    t["engine/scene"] = ENGINE_LOW;
    t["engine/tween"] = Join({ENGINE_LOW, {"engine/scene"}});
    t["engine/render"] = Join({ENGINE_LOW, {"engine/scene"}});
    t["engine/audio"] = Join({ENGINE_LOW, {"engine/scene"}});
    t["engine/ui"] = Join({ENGINE_LOW, {"engine/scene", "engine/tween", "engine/render"}});
    t["engine/input"] = Join({ENGINE_LOW, {"engine/scene", "engine/tween", "engine/render", "engine/ui"}});
    t["engine/skeleton"] = Join({ENGINE_LOW, {"engine/scene", "engine/tween", "engine/render"}});
    t["engine/app"] = ENGINE;
    t["flow/config"] = {"common"};
    t["flow/devlog"] = {"common", "engine/core"};
    t["puzzle"] = {"common"};
    t["platform"] = ENGINE;
    t["backend/core"] = Join({ENGINE_LOW, {"engine/scene", "platform"}});
    // Reads the backend/core row just written, as the backend rows below read earlier ones. Order
    // matters: t[...] on a row not yet filled would quietly create an empty one, and the joined
    // layer would lose those permissions.
    t["backend/networking"] = Join({t["backend/core"], {"backend/core"}});
    t["backend/config"] = Join({t["backend/networking"], {"backend/networking"}});
    t["backend/campaigns"] = t["backend/config"];
    t["backend/sdk"] = Join({t["backend/networking"], BACKEND});
    t["localization"] = Join({ENGINE, LEAVES});
    t["sound"] = Join({ENGINE, LEAVES});
    // The joined set also names the unit itself, which has no effect because Violations skips
    // includes within one unit. flow/setup is absent, so a game folder that includes it is
    // reported.
    for (const auto& unit : GAME) t[unit] = Join({BELOW_GAME, GAME});
    t["flow/setup"] = Join({BELOW_GAME, GAME});
    t["tools"] = Join({ENGINE, LEAVES, BACKEND, {"puzzle", "platform"}});
    // The one row that grants flow/setup, engine/app and tools, which puts app at the top of the
    // picture.
    t["app"] = Join({BELOW_GAME, GAME, {"flow/setup", "engine/app", "tools"}});
    return t;
  }();
  return table;
}

// Used twice: ReadTree walks these folders, and UnitOf recognises a path by them. A top folder
// missing here is neither read nor checked as an include target, so a new one needs an entry here
// as well as a row.
const std::vector<std::string> SOURCE_FOLDERS = {"common", "engine",       "puzzle", "platform",     "backend",
                                                 "flow",   "localization", "sound",  "presentation", "achievements",
                                                 "kitty",  "monetisation", "app",    "tools"};

// The layer a source path belongs to: engine/ and backend/ by their second folder, flow/ by its
// leaf and start-up folders, everything else by its first folder.
std::optional<std::string> UnitOf(const std::string& path) {
  // No slash means no folder, so a bare header name belongs to no layer and the caller skips it.
  const auto slash = path.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::string top = path.substr(0, slash);
  if (std::find(SOURCE_FOLDERS.begin(), SOURCE_FOLDERS.end(), top) == SOURCE_FOLDERS.end()) return std::nullopt;
  const auto second = path.find('/', slash + 1);
  // For engine/core/log.cpp the slashes are at 6 and 11, so 4 characters are taken: core. With no
  // second slash the file lies directly in its top folder and sub stays empty; engine/x.h then
  // gives engine, which has no row.
  const std::string sub = second == std::string::npos ? "" : path.substr(slash + 1, second - slash - 1);
  if (top == "engine" || top == "backend") return sub.empty() ? top : top + "/" + sub;
  // Other subfolders of flow fall through to plain flow, so they share its row.
  if (top == "flow" && (sub == "config" || sub == "devlog" || sub == "setup")) return top + "/" + sub;
  return top;
}

struct SourceFile {
  std::string path;  // relative to the source root
  std::string text;
};

// One line per include that runs against the table (or from a folder the table does not know).
std::vector<std::string> Violations(const std::vector<SourceFile>& files) {
  // Matches quoted includes; angle brackets are ignored, and a line starting with // fails the
  // anchor. The backslash before the last quote keeps a parenthesis and quote from meeting there,
  // which would end the raw string early.
  static const std::regex include(R"(^\s*#\s*include\s+"([^"]+)\")");
  std::vector<std::string> found;
  for (const auto& file : files) {
    const auto from = UnitOf(file.path);
    if (!from) continue;
    // The missing row is not reported yet. It is reported below, at an include that leaves the
    // folder, so a file without such an include passes.
    const auto rule = Allowed().find(*from);
    std::istringstream lines(file.text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const auto to = UnitOf(m[1].str());
      // Targets outside the source folders, such as library headers, have no unit and are not
      // judged.
      if (!to || *to == *from) continue;
      const std::string where = file.path + ":" + std::to_string(number) + ": ";
      if (rule == Allowed().end()) {
        found.push_back(where + "folder '" + *from + "' has no row in the layer table");
      } else if (!rule->second.count(*to)) {
        found.push_back(where + *from + " may not include " + m[1].str() + " (" + *to + ")");
      }
    }
  }
  return found;
}

std::vector<SourceFile> ReadTree(const fs::path& root) {
  std::vector<SourceFile> files;
  for (const auto& folder : SOURCE_FOLDERS) {
    // The directory iterator throws on a missing path, so an absent folder is passed over here;
    // the file count in the test catches a wrong root.
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      // The generic form uses forward slashes on every platform, which UnitOf depends on to split
      // the path.
      files.push_back({fs::relative(entry.path(), root).generic_string(), text.str()});
    }
  }
  return files;
}

TEST(IncludeEdges, TheSourceTreeFollowsTheLayerTable) {
  const auto files = ReadTree(LUMIVAR_SOURCE_ROOT);
  // With a wrong root the list would be empty, no violation would be found and the test would pass
  // without checking anything. The assertion stops it first.
  ASSERT_GT(files.size(), 300u) << "the source tree was not found at " << LUMIVAR_SOURCE_ROOT;
  const auto violations = Violations(files);
  std::string report;
  for (const auto& v : violations) report += v + "\n";
  EXPECT_TRUE(violations.empty()) << report;
}

struct EdgeCase {
  const char* from;
  const char* include;
  bool allowed;
};

// Proves that the checker can fail, which a clean tree cannot show. The last row is refused
// although engine/core is a low layer, because engine/newthing has no row to permit anything.
TEST(IncludeEdges, TheCheckerCatchesPlantedUpwardIncludes) {
  const EdgeCase cases[] = {
      {"engine/render/renderer.cpp", "engine/app/frame_loop.h", false},
      {"engine/input/input_system.h", "engine/render/platform.h", true},
      {"engine/core/log.cpp", "flow/devlog/dev_log.h", false},
      {"puzzle/level.cpp", "flow/config/config.h", false},
      {"puzzle/level.cpp", "flow/game_controller.h", false},
      {"puzzle/level.cpp", "engine/scene/scene.h", false},
      {"flow/config/config.cpp", "flow/ui_state.h", false},
      {"flow/ui_state.cpp", "flow/setup/setup.h", false},
      {"flow/setup/setup.cpp", "kitty/kitty_quest_controller.h", true},
      {"presentation/board/ui_flask.cpp", "achievements/achievement.h", true},
      {"presentation/ui_game_view.cpp", "app/scene_outline.h", false},
      {"platform/review/desktop_in_app_review.h", "monetisation/ui_rate_view.h", false},
      {"backend/core/quor_core.cpp", "backend/networking/quor_networking.h", false},
      {"backend/sdk/quor_core_configure.cpp", "backend/campaigns/content_event.h", true},
      {"backend/networking/device_info.cpp", "flow/config/config.h", false},
      {"sound/sound_controller.cpp", "presentation/ui_resources.h", false},
      {"app/main.cpp", "tools/levels/solver.h", true},
      {"engine/newthing/x.cpp", "engine/core/log.h", false},  // a folder with no row
  };
  for (const auto& c : cases) {
    // A one-line file in memory stands for the real source, so the named files need not exist. One
    // include gives at most one violation.
    const auto violations = Violations({{c.from, std::string("#include \"") + c.include + "\"\n"}});
    EXPECT_EQ(violations.empty(), c.allowed) << c.from << " -> " << c.include;
  }
}

}  // namespace
