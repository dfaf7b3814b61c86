/*
 * Converts between level text and the description structs, and reads and writes whole files.
 * Parsing goes through ParseJson into a JSON tree, whose shape LevelFromJson and FlaskFromJson
 * then check; writing goes through LevelToJson. Wrong shapes surface as LevelFormatError, to which
 * ParseLevelsText adds a line number, while file failures are reported as std::runtime_error.
 */
#include "tools/levels/level_description.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace Lumivar::Levels {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  // std::tolower is undefined for negative values other than EOF, so the chars, which may be
  // signed, are made unsigned first.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// An exact match wins over a match in another letter case.
const Json* FindMember(const Json& object, std::string_view name) {
  // The result points into object and is usable only while that JSON value lives; a null pointer
  // means there is no such member.
  if (auto exact = object.find(std::string(name)); exact != object.end()) return &*exact;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (SameNameIgnoringCase(it.key(), name)) return &it.value();
  }
  return nullptr;
}

int ReadInt(const Json& object, std::string_view name, int absent) {
  const Json* value = FindMember(object, name);
  // An explicit JSON null counts as absent.
  if (!value || value->is_null()) return absent;
  if (!value->is_number_integer())
    throw LevelFormatError(std::string("\"") + std::string(name) + "\" is not an integer");
  // Read wide first, so that 3000000000 is refused instead of being narrowed to some other int.
  auto wide = value->get<long long>();
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
    throw LevelFormatError(std::string("\"") + std::string(name) + "\" is out of range");
  }
  return static_cast<int>(wide);
}

FlaskDescription FlaskFromJson(const Json& json) {
  if (!json.is_object()) throw LevelFormatError("a flask is not a JSON object");
  FlaskDescription flask;
  flask.maxSegmentsCount = ReadInt(json, "maxSegmentsCount", 0);
  const Json* segments = FindMember(json, "segments");
  if (!segments || !segments->is_array()) throw LevelFormatError("a flask has no \"segments\" array");
  for (const Json& segment : *segments) {
    if (!segment.is_object()) throw LevelFormatError("a segment is not a JSON object");
    flask.segments.push_back({ReadInt(segment, "colorId", 0), ReadInt(segment, "size", 0)});
  }
  return flask;
}

LevelDescription LevelFromJson(const Json& json) {
  if (!json.is_array()) throw LevelFormatError("a level is not a JSON array");
  LevelDescription level;
  level.reserve(json.size());
  for (const Json& flask : json) level.push_back(FlaskFromJson(flask));
  return level;
}

// The ordered JSON type keeps insertion order; plain nlohmann::json sorts its keys, which would
// put maxSegmentsCount before segments and change the written text.
OrderedJson LevelToJson(const LevelDescription& level) {
  OrderedJson flasks = OrderedJson::array();
  for (const FlaskDescription& flask : level) {
    OrderedJson segments = OrderedJson::array();
    for (const SegmentDescription& segment : flask.segments) {
      segments.push_back(OrderedJson{{"colorId", segment.colorId}, {"size", segment.size}});
    }
    flasks.push_back(OrderedJson{{"segments", std::move(segments)}, {"maxSegmentsCount", flask.maxSegmentsCount}});
  }
  return flasks;
}

Json ParseJson(std::string_view text) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& error) {
    throw LevelFormatError(std::string("malformed JSON: ") + error.what());
  }
}

}  // namespace

LevelDescription ParseLevel(std::string_view json) { return LevelFromJson(ParseJson(json)); }

std::string WriteLevel(const LevelDescription& level) { return LevelToJson(level).dump(); }

LevelPresetDescription ParsePreset(std::string_view json) {
  Json root = ParseJson(json);
  if (!root.is_object()) throw LevelFormatError("a preset is not a JSON object");
  LevelPresetDescription preset;
  preset.id = ReadInt(root, "id", 0);
  preset.seed = ReadInt(root, "seed", -1);
  // A missing or null flaskData leaves an empty level rather than raising an error.
  if (const Json* flasks = FindMember(root, "flaskData"); flasks && !flasks->is_null()) {
    preset.flaskData = LevelFromJson(*flasks);
  }
  return preset;
}

std::string WritePreset(const LevelPresetDescription& preset) {
  OrderedJson root{{"id", preset.id}, {"flaskData", LevelToJson(preset.flaskData)}, {"seed", preset.seed}};
  return root.dump();
}

std::vector<LevelDescription> ParseLevelsText(std::string_view text) {
  std::vector<LevelDescription> levels;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a newline, end is npos: substr(0, npos) has taken the whole rest as the line, and
    // the empty view set here ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    try {
      levels.push_back(ParseLevel(line));
    } catch (const LevelFormatError& error) {
      // lineNumber starts at 1 and counts blank lines too, so it matches what a text editor shows.
      throw LevelFormatError("line " + std::to_string(lineNumber) + ": " + error.what());
    }
  }
  return levels;
}

std::string WriteLevelsText(const std::vector<LevelDescription>& levels) {
  std::string text;
  for (const LevelDescription& level : levels) {
    text += WriteLevel(level);
    text += '\n';
  }
  return text;
}

std::string ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  // An empty file sets failbit on content, not on in, so it passes this test and yields an empty
  // string.
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return content.str();
}

void WriteTextFile(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    // The inner block closes the stream before the rename, which some platforms refuse for an open
    // file.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Buffered output may fail only when flushed, so the check follows the flush; on failure the
    // old target is still in place.
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, path);
}

}  // namespace Lumivar::Levels
