// The levels asset: one JSON level per line. Every line either reads as a level or is refused
// with LevelFormatError; a level that reads can be played and stored.
#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "puzzle/level.h"
#include "puzzle/level_json.h"
#include "puzzle/level_provider.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::QuietLog();
  std::optional<Lumivar::DefaultLevelProvider> provider;
  try {
    provider.emplace(std::string(Fuzz::Text(data, size)));
  } catch (const Lumivar::LevelFormatError&) {
    return 0;
  }
  for (int index = 0; index < std::min(provider->LevelsCount(), 64); ++index) {
    std::vector<Lumivar::FlaskData> flasks;
    try {
      flasks = provider->GetLevelByIndex(index);
    } catch (const Lumivar::LevelFormatError&) {
      continue;
    }
    if (flasks.empty()) continue;
    Lumivar::Level level(flasks);
    (void)level.IsLevelFinished();
    const std::string stored = Lumivar::ToJson(level.GetSaveData());
    const auto back = Lumivar::SaveDataFromJson(stored);
    if (back.Flasks.size() != flasks.size()) Fuzz::Fault("a stored level lost flasks");
  }
  return 0;
}
