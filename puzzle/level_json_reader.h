// Shared pieces of the puzzle's JSON readers: strict, case-insensitive member lookup and
// typed reads that report the path of the offending value as a LevelFormatError.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "puzzle/flask_data.h"
#include "puzzle/level_json.h"

namespace Lumivar::LevelJson {

nlohmann::json Parse(std::string_view text, std::string_view what);

// The member named `name` in any letter case, or null when absent. An exact match wins.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view name);

void ExpectObject(const nlohmann::json& value, const std::string& path);
void ExpectArray(const nlohmann::json& value, const std::string& path);
int ReadInt(const nlohmann::json& object, std::string_view name, int fallback, const std::string& path);
bool ReadBool(const nlohmann::json& object, std::string_view name, bool fallback, const std::string& path);

std::vector<FlaskSegmentPtr> ReadSegments(const nlohmann::json& flask, const std::string& path);
FlaskData ReadFlask(const nlohmann::json& flask, const std::string& path);
std::vector<FlaskData> ReadFlasks(const nlohmann::json& array, const std::string& path);

}  // namespace Lumivar::LevelJson
