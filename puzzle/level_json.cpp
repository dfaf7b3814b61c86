/*
 * Converts levels between JSON text and flask descriptions, and saved games in both directions.
 * Reading parses the whole text first, then walks down through flasks and runs, passing along a
 * path such as Flasks[0].segments[1] so that a LevelFormatError can name the failing spot. Writing
 * uses ordered JSON, so members come out in the order they are assigned. A separate cursor checks
 * text against one fixed compact layout without building a JSON tree.
 */
#include "puzzle/level_json.h"

#include <cstdint>
#include <limits>

#include "puzzle/level_json_reader.h"

namespace Lumivar {

namespace LevelJson {

namespace {

// Folds only the letters A to Z, so the result does not depend on the locale; other bytes must
// match exactly.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// An empty path stands for the root and adds no dot: "" with "Flasks" gives "Flasks", while
// "Flasks[0]" with "segments" gives "Flasks[0].segments".
std::string Member(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "." + std::string(name);
}

std::string Index(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

[[noreturn]] void Fail(const std::string& path, std::string_view problem) {
  throw LevelFormatError((path.empty() ? std::string("level") : path) + ": " + std::string(problem));
}

int ToInt(const nlohmann::json& value, const std::string& path) {
  // Tested first because is_number_integer() is also true for unsigned values, and one above the
  // signed 64-bit range would turn negative in the branch below. 3000000000 is refused here, as it
  // exceeds 2147483647.
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      Fail(path, "integer out of range");
    }
    return static_cast<int>(value.get<std::uint64_t>());
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
      Fail(path, "integer out of range");
    }
    return static_cast<int>(number);
  }
  // The parser stores integers too large for 64 bits as floating point, hence the double wording.
  // Even 2.0 is refused.
  Fail(path, value.is_number_float() ? "expected an integer, got a fraction or an out-of-range number"
                                     : std::string("expected an integer, got ") + value.type_name());
}

}  // namespace

nlohmann::json Parse(std::string_view text, std::string_view what) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& error) {
    // Library errors are rethrown as LevelFormatError, so bad syntax and bad content reach the
    // caller as the same type.
    throw LevelFormatError(std::string(what) + " is not valid JSON: " + error.what());
  }
}

// Needs an object, which callers check beforehand. The result points into that object and is valid
// only as long as it lives; null means no such member.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view name) {
  const auto exact = object.find(name);
  if (exact != object.end()) return &*exact;
  // An exact match has already won. Otherwise the first match in key order is taken, so with both
  // "SIZE" and "Size" present a search for "size" gives "SIZE".
  for (auto item = object.begin(); item != object.end(); ++item) {
    if (SameNameIgnoringCase(item.key(), name)) return &item.value();
  }
  return nullptr;
}

void ExpectObject(const nlohmann::json& value, const std::string& path) {
  if (!value.is_object()) Fail(path, std::string("expected an object, got ") + value.type_name());
}

void ExpectArray(const nlohmann::json& value, const std::string& path) {
  if (!value.is_array()) Fail(path, std::string("expected an array, got ") + value.type_name());
}

int ReadInt(const nlohmann::json& object, std::string_view name, int fallback, const std::string& path) {
  const auto* value = Find(object, name);
  // The fallback covers an absent member only; one that is present but null fails in ToInt.
  return value ? ToInt(*value, Member(path, name)) : fallback;
}

bool ReadBool(const nlohmann::json& object, std::string_view name, bool fallback, const std::string& path) {
  const auto* value = Find(object, name);
  if (!value) return fallback;
  if (!value->is_boolean()) Fail(Member(path, name), std::string("expected true or false, got ") + value->type_name());
  return value->get<bool>();
}

std::vector<FlaskSegmentPtr> ReadSegments(const nlohmann::json& flask, const std::string& path) {
  const auto* segments = Find(flask, "segments");
  const std::string segmentsPath = Member(path, "segments");
  // An absent list is an error, while an empty one is a valid empty flask.
  if (!segments) Fail(segmentsPath, "missing");
  ExpectArray(*segments, segmentsPath);

  std::vector<FlaskSegmentPtr> result;
  result.reserve(segments->size());
  // The flask counts its units in 32 bits: runs that add up past that would wrap the count
  // (a full flask reading as empty).
  std::int64_t units = 0;
  for (std::size_t i = 0; i < segments->size(); ++i) {
    const auto& segment = (*segments)[i];
    const std::string segmentPath = Index(segmentsPath, i);
    ExpectObject(segment, segmentPath);
    const int colorId = ReadInt(segment, "colorId", 0, segmentPath);
    const int size = ReadInt(segment, "size", 0, segmentPath);
    if (size < 0) Fail(Member(segmentPath, "size"), "Segment size can be less then 0");
    // Checked after each run, so the 64-bit sum cannot overflow itself: two runs of 1500000000
    // make 3000000000 and fail at the second.
    units += size;
    if (units > std::numeric_limits<int>::max())
      Fail(segmentsPath, "the runs add up to more units than a flask can count");
    // Runs of size 0 pass through here and are dropped later by Flask::Initialize.
    result.push_back(std::make_shared<FlaskSegment>(colorId, size));
  }
  return result;
}

FlaskData ReadFlask(const nlohmann::json& flask, const std::string& path) {
  ExpectObject(flask, path);
  FlaskData data;
  data.segments = ReadSegments(flask, path);
  data.maxSegmentsCount = ReadInt(flask, "maxSegmentsCount", 0, path);
  return data;
}

std::vector<FlaskData> ReadFlasks(const nlohmann::json& array, const std::string& path) {
  ExpectArray(array, path);
  std::vector<FlaskData> flasks;
  flasks.reserve(array.size());
  for (std::size_t i = 0; i < array.size(); ++i) flasks.push_back(ReadFlask(array[i], Index(path, i)));
  return flasks;
}

}  // namespace LevelJson

namespace {

nlohmann::ordered_json SegmentsJson(const std::vector<FlaskSegmentPtr>& segments) {
  auto array = nlohmann::ordered_json::array();
  for (const auto& segment : segments) {
    // Null runs are left out rather than written as null, which ReadSegments would refuse.
    if (!segment) continue;
    nlohmann::ordered_json item;
    item["colorId"] = segment->colorId;
    item["size"] = segment->size;
    array.push_back(std::move(item));
  }
  return array;
}

}  // namespace

std::string ToJson(const Level::SaveData& saveData) {
  nlohmann::ordered_json root;
  root["UndoCount"] = saveData.UndoCount;
  root["IsExtraFlasksAdded"] = saveData.IsExtraFlasksAdded;

  auto flasks = nlohmann::ordered_json::array();
  for (const auto& flask : saveData.Flasks) {
    nlohmann::ordered_json item;
    item["segments"] = SegmentsJson(flask.segments);
    item["maxSegmentsCount"] = flask.maxSegmentsCount;
    flasks.push_back(std::move(item));
  }
  root["Flasks"] = std::move(flasks);

  auto history = nlohmann::ordered_json::array();
  for (const auto& snapshot : saveData.UndoHistory) {
    auto entry = nlohmann::ordered_json::array();
    for (const auto& flask : snapshot) {
      nlohmann::ordered_json item;
      item["id"] = flask.id;
      item["segments"] = SegmentsJson(flask.segments);
      item["maxSegmentsCount"] = flask.maxSegmentsCount;
      entry.push_back(std::move(item));
    }
    history.push_back(std::move(entry));
  }
  root["UndoHistory"] = std::move(history);
  // Without an indent argument, dump() writes everything on one line with no added spaces.
  return root.dump();
}

Level::SaveData SaveDataFromJson(std::string_view text) {
  using namespace LevelJson;
  const auto root = Parse(text, "Saved level");
  ExpectObject(root, "saved level");

  Level::SaveData data;
  // The empty path marks the root, so an error names just "UndoCount".
  data.UndoCount = ReadInt(root, "UndoCount", 0, "");
  data.IsExtraFlasksAdded = ReadBool(root, "IsExtraFlasksAdded", false, "");

  const auto* flasks = Find(root, "Flasks");
  if (!flasks) throw LevelFormatError("Flasks: missing");
  data.Flasks = ReadFlasks(*flasks, "Flasks");

  // History is optional: absent or null leaves it empty, whereas Flasks must be there and be an
  // array.
  if (const auto* history = Find(root, "UndoHistory"); history && !history->is_null()) {
    ExpectArray(*history, "UndoHistory");
    data.UndoHistory.reserve(history->size());
    for (std::size_t i = 0; i < history->size(); ++i) {
      const auto& entry = (*history)[i];
      const std::string entryPath = "UndoHistory[" + std::to_string(i) + "]";
      ExpectArray(entry, entryPath);
      std::vector<RestorableFlaskData> snapshot;
      snapshot.reserve(entry.size());
      for (std::size_t j = 0; j < entry.size(); ++j) {
        const std::string flaskPath = entryPath + "[" + std::to_string(j) + "]";
        const auto flask = ReadFlask(entry[j], flaskPath);
        // ReadFlask has already checked that the entry is an object, which the id lookup relies
        // on.
        snapshot.push_back({ReadInt(entry[j], "id", 0, flaskPath), flask.segments, flask.maxSegmentsCount});
      }
      data.UndoHistory.push_back(std::move(snapshot));
    }
  }
  return data;
}

namespace {

// A cursor over the compact form; every step either consumes what it expects or fails.
struct CompactReader {
  std::string_view text;
  std::size_t at = 0;

  // Moves the cursor only on a full match, so at never passes the end of text, which compare()
  // requires.
  bool Take(std::string_view expected) {
    if (text.compare(at, expected.size(), expected) != 0) return false;
    at += expected.size();
    return true;
  }
  bool Peek(char c) const { return at < text.size() && text[at] == c; }
  // A whole number of at most nine digits without a leading zero: always within 32 bits.
  bool Number(std::int64_t& value) {
    const std::size_t start = at;
    value = 0;
    // Reads up to ten digits so that a tenth is counted and then refused: 1234567890 gives digits
    // = 10. A minus sign gives digits = 0 and fails too.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 10) {
      value = value * 10 + (text[at] - '0');
      ++at;
    }
    const std::size_t digits = at - start;
    return digits >= 1 && digits <= 9 && !(digits > 1 && text[start] == '0');
  }
  bool Segment(std::int64_t& units) {
    std::int64_t colorId = 0, size = 0;
    // Member order and spacing are fixed; swapping colorId and size makes the text non-compact.
    if (!Take("{\"colorId\":") || !Number(colorId) || !Take(",\"size\":") || !Number(size) || !Take("}")) return false;
    // units is shared by all runs of one flask, giving the same limit as ReadSegments.
    units += size;
    return units <= std::numeric_limits<int>::max();
  }
  bool Flask() {
    if (!Take("{\"segments\":[")) return false;
    std::int64_t units = 0;
    if (!Peek(']')) {
      // A comma commits to another run, so a trailing comma as in "},]" fails.
      do {
        if (!Segment(units)) return false;
      } while (Take(","));
    }
    std::int64_t capacity = 0;
    return Take("],\"maxSegmentsCount\":") && Number(capacity) && Take("}");
  }
  void SkipWhiteSpace() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
  }
};

}  // namespace

// True only for the exact compact layout, with white space allowed just at both ends; "[]" passes.
// False does not mean invalid: LevelDescriptionFromJson also takes inner spaces, other member
// orders and negative colour ids. Text that passes here also meets the checks made there.
bool IsCompactLevelDescription(std::string_view text) {
  CompactReader reader{text};
  reader.SkipWhiteSpace();
  if (!reader.Take("[")) return false;
  if (!reader.Peek(']')) {
    do {
      if (!reader.Flask()) return false;
    } while (reader.Take(","));
  }
  if (!reader.Take("]")) return false;
  reader.SkipWhiteSpace();
  // Anything left after the closing bracket, as in "[] x", makes the answer false.
  return reader.at == text.size();
}

std::vector<FlaskData> LevelDescriptionFromJson(std::string_view text) {
  using namespace LevelJson;
  // The parsed tree lasts until this statement ends, which is enough because ReadFlasks copies the
  // values out.
  return ReadFlasks(Parse(text, "Level description"), "level");
}

}  // namespace Lumivar
