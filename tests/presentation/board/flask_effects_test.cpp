// What a pour sounds like and how a solved flask celebrates, and the Kitty variants.
#include <gtest/gtest.h>

#include "engine/audio/audio_device.h"
#include "engine/core/preferences.h"
#include "sound/sound.h"
#include "sound/sound_controller.h"
#include "tests/presentation/board/board_fixture.h"

namespace {

using namespace Lumivar;
using BoardTest::BoardFixture;

// Checks the sounds and the solved effect that a pour sets off, by reading back the records of a
// silent audio device. The fixture installs that device and a sound controller with named clips,
// the tests pour through taps, and Count tells how often a clip was started or stopped. Because
// the records are never cleared within a test, the expected counts are totals since its start. The
// last two tests also check the Kitty board and a giver with split runs.
Engine::AudioClipPtr Clip(const std::string& name) { return std::make_shared<Engine::AudioClip>(name, 2.0f); }

class FlaskEffects : public BoardFixture {
 protected:
  // The order matters: the device pointer is taken before ownership moves to Audio, and both the
  // device and the reset of the shared controller come before the new controller is created.
  FlaskEffects() {
    auto owned = std::make_unique<Engine::NullAudioDevice>();
    device = owned.get();
    Engine::Audio::SetDevice(std::move(owned));
    SoundController::ResetShared();
    std::vector<SoundData> sounds{{Sound::BOTTLE_COMPLETE, Clip("bottle_complete"), 1}};
    std::vector<PourSoundData> pours;
    // Each range reaches half a unit to either side of a whole number, so a pour of 2 falls in 1.5
    // to 2.5 and picks only pour_2.
    for (int units = 1; units <= 4; ++units)
      pours.push_back({{units - 0.5f, units + 0.5f},
                       Clip("pour_" + std::to_string(units)),
                       Clip("pour_" + std::to_string(units)),
                       1});
    scene.CreateNode("Sound").AddComponent<SoundController>(prefs, std::move(sounds), std::move(pours));
    SoundController::SetIsSoundOn(true);
  }
  // Replaces the recording device, so the next test does not inherit its records. The device
  // pointer is invalid from here on.
  ~FlaskEffects() override { Engine::Audio::SetDevice(std::make_unique<Engine::NullAudioDevice>()); }

  int Count(Engine::AudioRecord::Kind kind, const std::string& clip) const {
    int n = 0;
    // Each comparison adds 0 or 1, so only records matching both kind and clip are counted.
    for (const auto& r : device->Records()) n += r.kind == kind && r.clip == clip;
    return n;
  }

  // Not owned: Audio holds the device, and the pointer is good until another one is set.
  Engine::NullAudioDevice* device = nullptr;
  Engine::MemoryPreferences prefs;
};

TEST_F(FlaskEffects, APourPlaysTheSoundForItsUnitsUntilTheTransferEnds) {
  // The lone unit of colour 2 keeps the level unfinished, so only the pour and its flask are at
  // work.
  Play({{1, 1}, {1, 1}, {2}});
  TapFlask(0);
  TapFlask(1);
  // Just past the 0.33 s flight, so the transfer and its sound have begun but not ended.
  RunUntil(Now() + 0.4);
  EXPECT_EQ(Count(Engine::AudioRecord::Kind::Started, "pour_2"), 1);
  for (const auto& r : device->Records()) {
    if (r.clip == "pour_2") {
      EXPECT_FALSE(r.loop);
    }
  }
  EXPECT_EQ(Count(Engine::AudioRecord::Kind::Stopped, "pour_2"), 0);
  // Reaches 1.5 s, beyond the end of the two-unit transfer at 0.33 + 0.8 = 1.13 s.
  RunUntil(Now() + 0.8 + 0.3);
  EXPECT_EQ(Count(Engine::AudioRecord::Kind::Stopped, "pour_2"), 1) << "stopped once the liquid is in";
}

TEST_F(FlaskEffects, AFilledFlaskPlaysItsSolvedEffectOnce) {
  Play({{1, 1}, {1, 1}, {2}});
  TapFlask(0);
  TapFlask(1);
  // The transfer ends at 1.13 s, so the effect has started while the giver is still on its way
  // back.
  RunUntil(Now() + 1.3);
  EXPECT_TRUE(View(1).IsCompleted());
  EXPECT_EQ(Count(Engine::AudioRecord::Kind::Started, "bottle_complete"), 1);
  Engine::Node* mouth = View(1).topPositionTransform.Get();
  ASSERT_NE(mouth->FindDeep("FlaskSolvedAnim"), nullptr) << "the effect sits at the mouth";
  RunUntil(Now() + 5);
  EXPECT_EQ(mouth->FindDeep("FlaskSolvedAnim"), nullptr) << "and removes itself";
  EXPECT_EQ(Count(Engine::AudioRecord::Kind::Started, "bottle_complete"), 1);
}

TEST_F(FlaskEffects, KittyFlasksUseTheKittyPaletteAndCanDrawBeneathOtherLiftedFlasks) {
  auto& kitty = Prefabs::CreateKittyBoard(scene.Root());
  kitty.Initialize(levels);
  levels.next = BoardTest::MakeFlasks({{3, 3}, {}, {1}, {}});
  kitty.Enter();
  Frame();
  auto* view = dynamic_cast<UIKittyFlask*>(kitty.FlaskViews().at(0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Segments().at(0)->Color(), *UIResources::GetColorById(GameType::KittyQuest, 3));
  view->setAnimTransformAsFirstSibling = true;
  // The first pour, from flask 2 to flask 1, is already in flight when the flagged flask leaves.
  // Index 0 therefore shows that it was put in front of the existing siblings instead of appended.
  Tap(*kitty.FlaskViews().at(2)->GetNode());
  Tap(*kitty.FlaskViews().at(1)->GetNode());
  Tap(*view->GetNode());
  Tap(*kitty.FlaskViews().at(3)->GetNode());
  EXPECT_EQ(kitty.AnimationFlasksCount(), 2);
  EXPECT_EQ(view->animTransform.Get()->SiblingIndex(), 0u);
  while (kitty.AnimationFlasksCount() > 0 && Now() < 5) Frame();
  EXPECT_EQ(kitty.AnimationFlasksCount(), 0);
}

// A giver whose top two runs are of one colour (as a level may list them) pours one run at a
// time: each pour sounds for the one unit it moves, and the view keeps exactly what is left.
TEST_F(FlaskEffects, AdjacentRunsOfOneColourPourOneAtATimeAndShowWhatIsLeft) {
  // Built by hand because Play joins neighbouring units of one colour into a single run, and this
  // case needs them apart. Segments are listed from the top, each as a colour id and a size.
  FlaskData giver, receiver;
  giver.maxSegmentsCount = receiver.maxSegmentsCount = 4;
  giver.segments = {std::make_shared<FlaskSegment>(2, 1), std::make_shared<FlaskSegment>(2, 1),
                    std::make_shared<FlaskSegment>(3, 2)};
  receiver.segments = {std::make_shared<FlaskSegment>(2, 1)};
  levels.next = {giver, receiver};
  board->Enter();
  Frame();
  for (int pour = 1; pour <= 2; ++pour) {
    SCOPED_TRACE(pour);
    TapFlask(0);
    // The receiver grows from one unit to two and then three, so it has room for both pours and is
    // not completed by them.
    TapFlask(1);
    while (board->AnimationFlasksCount() > 0 && Now() < 20) Frame();
    EXPECT_EQ(Count(Engine::AudioRecord::Kind::Started, "pour_1"), pour);
    EXPECT_EQ(Count(Engine::AudioRecord::Kind::Started, "pour_2"), 0);
  }
  EXPECT_EQ(ShownSizes(0), std::vector<int>{2});
  ASSERT_EQ(View(0).Segments().size(), 1u);
  EXPECT_EQ(View(0).Segments()[0]->colorId, 3) << "the run left on top is the one drawn on top";
  EXPECT_EQ(ShownSizes(1), std::vector<int>{3});
}

}  // namespace
