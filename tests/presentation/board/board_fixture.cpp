/*
 * Builds a board on the test scene and lets a test load flasks written as colour columns, tap them
 * and read back what is shown. Play turns the columns into model data, hands it to the levels
 * controller, then enters the board.
 */
#include "tests/presentation/board/board_fixture.h"

#include "localization/localization_manager.h"
#include "presentation/color_symbols.h"
#include "sound/sound_controller.h"

namespace BoardTest {

using namespace Lumivar;

std::vector<FlaskData> MakeFlasks(const Columns& columns, int capacity) {
  std::vector<FlaskData> flasks;
  for (const auto& column : columns) {
    FlaskData data;
    data.maxSegmentsCount = capacity;
    // Runs of equal neighbours merge; the model lists them top first.
    for (auto it = column.rbegin(); it != column.rend(); ++it) {
      // Only the run just added is compared, so {1, 1, 2} becomes 2 of size 1, then 1 of size 2,
      // while {1, 2, 1} keeps three runs.
      if (!data.segments.empty() && data.segments.back()->colorId == *it)
        ++data.segments.back()->size;
      else
        data.segments.push_back(std::make_shared<FlaskSegment>(*it, 1));
    }
    flasks.push_back(std::move(data));
  }
  return flasks;
}

BoardFixture::BoardFixture() {
  levels.globalLevelId = 12;
  LocalizationAssets assets;
  assets.localizationData.AddLocalization("en", {{"level", "Level"}});
  scene.CreateNode("Localization").AddComponent<LocalizationManager>(std::move(assets), "en").Initialize();
  scene.CreateNode("Resources").AddComponent<UIResources>();
  board = &Prefabs::CreateStandartBoard(scene.Root());
  board->Initialize(levels);
  // Play never resets the count, so it runs over all levels of a test.
  finishedSubscription = board->OnLevelFinished.Attach([this] { ++finished; });
}

BoardFixture::~BoardFixture() {
  // Shared instances would outlive this fixture and leak into the next test; this body runs before
  // the base class and its scene are destroyed.
  LocalizationManager::ResetShared();
  SoundController::ResetShared();
  ColorSymbols::ResetShared();
}

void BoardFixture::Play(const Columns& columns, int capacity) {
  // Must be set before Enter, which loads the level from it.
  levels.next = MakeFlasks(columns, capacity);
  board->Enter();
  Frame();
}

// A negative index wraps to a huge one, so at() throws for it too.
UIFlask& BoardFixture::View(int index) { return *board->FlaskViews().at(static_cast<std::size_t>(index)); }

void BoardFixture::TapFlask(int index) { Tap(*View(index).GetNode()); }

std::vector<int> BoardFixture::ShownSizes(int index) {
  std::vector<int> sizes;
  for (const auto* segment : View(index).Segments()) sizes.push_back(segment->size);
  return sizes;
}

}  // namespace BoardTest
