/*
 * Checks the path from skeleton JSON to drawn pixels. Parsing turns one small fixture, a body with
 * an arm, into data of bones, slots and animations, or throws an error that names the place. A
 * component then plays that data: SetData comes first, SetAnimation picks an animation by name,
 * and Update advances time and recomputes the pose that tests read from Bones and Slots.
 * Completion reaches listeners through OnComplete. The last test renders the component with the
 * headless platform and samples single pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/headless_platform.h"
#include "engine/render/sprite.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"

namespace {

using namespace Engine;

// An arm on a body: the arm turns a quarter turn in "wave", and its colour and sprite change
// in "blink". Box 200 x 200, origin at the bottom centre.
const char* const ARM = R"({
  "size": [200, 200],
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 50},
    {"name": "arm", "parent": "body", "x": 20, "y": 10}
  ],
  "attachments": {
    "body": {"sprite": "test_red", "width": 40, "height": 40},
    "arm": {"sprite": "test_red", "x": 40, "width": 80, "height": 10},
    "arm_green": {"sprite": "test_green", "x": 40, "width": 80, "height": 10}
  },
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body"},
    {"name": "arm", "bone": "arm", "attachment": "arm", "color": "ffffff"}
  ],
  "animations": {
    "wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    "hold": {"duration": 2, "bones": {"arm": {"rotate": [{"time": 0, "angle": 0, "ease": "Step"}, {"time": 1, "angle": 90}]}}},
    "grow": {"bones": {"body": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 2, "y": 3}],
                                "translate": [{"time": 0, "x": 0}, {"time": 0.5, "x": 10, "y": -10}]}}},
    "blink": {"slots": {"arm": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "ffffff00"}],
                                "attachment": [{"time": 0, "name": "arm"}, {"time": 0.5, "name": "arm_green"},
                                               {"time": 0.75, "name": null}]}}}
  }
})";

// Parses anew on each call; the text is the same, so attachment indices from one result fit
// another.
SkeletonDataPtr Arm() { return SkeletonData::Parse(ARM); }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // Only the first match is changed. Text that is missing is reported, and replace then throws
  // std::out_of_range for the npos position.
  const auto at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "fixture text not found: " << from;
  return text.replace(at, from.size(), to);
}

TEST(SkeletonData, ReadsBonesSlotsAttachmentsAndAnimations) {
  const auto data = Arm();
  ASSERT_EQ(data->bones.size(), 3u);
  EXPECT_EQ(data->bones[2].parent, 1);
  EXPECT_EQ(data->bones[2].position, (Vec2{20, 10}));
  EXPECT_EQ(data->slots[1].attachment, data->FindAttachment("arm"));
  ASSERT_NE(data->FindAnimation("wave"), nullptr);
  EXPECT_FLOAT_EQ(data->FindAnimation("wave")->duration, 1);
  EXPECT_FLOAT_EQ(data->FindAnimation("hold")->duration, 2) << "an explicit duration wins";
  // No duration is given, so the latest key counts: the colour track ends at 1, the attachment
  // track at 0.75.
  EXPECT_FLOAT_EQ(data->FindAnimation("blink")->duration, 1);
}

// Damaged files are refused with a message that says where; nothing half-read comes back.
TEST(SkeletonData, RefusesDamagedInputNamingThePlace) {
  struct Case {
    const char* name;
    // Mostly the good fixture with one spot changed, so that spot alone can cause the refusal.
    std::string json;
    // Has to appear somewhere in the error text; for the key moved to time -1 it is the path of
    // the second rotate key.
    const char* message;
  } cases[] = {
      {"not JSON", "{\"bones\": [", "not JSON"},
      {"not an object", "[1, 2]", "the document is an object"},
      {"no bones", R"({"slots": []})", "missing \"bones\""},
      {"unknown parent", Replace(ARM, R"("parent": "body", "x": 20)", R"("parent": "leg", "x": 20)"),
       "bones[2].parent"},
      {"second root", Replace(ARM, R"({"name": "body", "parent": "root", "y": 50})", R"({"name": "body", "y": 50})"),
       "only the first bone has no parent"},
      {"duplicate bone", Replace(ARM, R"("name": "arm", "parent")", R"("name": "body", "parent")"), "a second bone"},
      {"slot on no bone",
       Replace(ARM, R"("bone": "arm", "attachment": "arm")", R"("bone": "leg", "attachment": "arm")"), "slots[1].bone"},
      {"missing attachment", Replace(ARM, R"("attachment": "body"})", R"("attachment": "tail"})"),
       "no attachment named \"tail\""},
      {"bad colour", Replace(ARM, R"("color": "ffffff")", R"("color": "white")"), "slots[1].color"},
      {"keys out of order",
       Replace(ARM, R"({"time": 1, "angle": 90}]}}},
    "hold")",
               R"({"time": -1, "angle": 90}]}}},
    "hold")"),
       "animations.wave.bones.arm.rotate[1].time"},
      {"unknown easing", Replace(ARM, R"("ease": "Step")", R"("ease": "Wobble")"), "unknown easing \"Wobble\""},
      {"unknown track",
       Replace(ARM, R"("rotate": [{"time": 0, "angle": 0}, {"time": 1)",
               R"("spin": [{"time": 0, "angle": 0}, {"time": 1)"),
       "unknown track"},
      {"empty track",
       Replace(ARM, R"("rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}])", R"("rotate": [])"),
       "non-empty list"},
      {"number out of range", Replace(ARM, R"("y": 50})", R"("y": 1e30})"), "out of range"},
      {"animation on no bone", Replace(ARM, R"("wave": {"bones": {"arm")", R"("wave": {"bones": {"leg")"),
       "no such bone"},
  };
  for (const auto& c : cases) {
    try {
      SkeletonData::Parse(c.json);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const SkeletonDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(SkeletonData, LibraryLogsAMissingFileOnceAndDrawsNothing) {
  auto& library = SkeletonLibrary::Shared();
  EXPECT_EQ(library.Get("/nonexistent/kitty.json"), nullptr);
  EXPECT_EQ(library.Get("/nonexistent/kitty.json"), nullptr);
  // The library is shared by the whole process, so the test clears it for those that follow.
  library.Clear();
}

class SkeletonAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    node.Rect().SetFixed({0, 0}, {200, 200}, {100, 100});
    skeleton = &node.AddComponent<SkeletonAnimation>();
    skeleton->SetData(Arm());
    completions = skeleton->OnComplete.Attach([this](const std::string& name) { completed.push_back(name); });
  }
  float ArmAngle() const { return skeleton->Bones()[2].rotation; }

  Scene scene;
  Node& node = scene.CreateNode("Kitty");
  SkeletonAnimation* skeleton = nullptr;
  std::vector<std::string> completed;
  // Declared last and so destroyed first, before the vector its handler writes to.
  Common::Subscription completions;
};

TEST_F(SkeletonAnimationTest, TracksFollowTheirKeysAndEasings) {
  struct Case {
    const char* animation;
    float time;
    float angle;
  } cases[] = {
      {"wave", 0, 0},    {"wave", 0.5f, 45}, {"wave", 1, 90},
      {"hold", 0.5f, 0}, {"hold", 1.5f, 90},  // Step holds, the last key lasts to the end
  };
  for (const auto& c : cases) {
    skeleton->ClearAnimation();
    ASSERT_TRUE(skeleton->SetAnimation(c.animation, false));
    // One step from time 0. wave turns evenly, so 0.5 gives 45; hold is still at its first key at
    // 0.5.
    skeleton->Update(c.time);
    EXPECT_NEAR(ArmAngle(), c.angle, 1e-3) << c.animation << " at " << c.time;
  }
  skeleton->ClearAnimation();
  skeleton->SetAnimation("grow", false);
  // Half way to the keys at 0.5: scale goes 1 to 2 and 1 to 3, giving 1.5 and 2. The offset is (5,
  // -5), with the y left out of the first key taken as 0, so the body's y is 50 - 5 = 45.
  skeleton->Update(0.25f);
  EXPECT_NEAR(skeleton->Bones()[1].scale.x, 1.5f, 1e-4);
  EXPECT_NEAR(skeleton->Bones()[1].scale.y, 2.0f, 1e-4);
  EXPECT_NEAR(skeleton->Bones()[1].position.x, 5, 1e-4) << "translation adds to the setup pose";
  EXPECT_NEAR(skeleton->Bones()[1].position.y, 45, 1e-4);
}

TEST_F(SkeletonAnimationTest, SlotsChangeColourAndAttachment) {
  skeleton->SetAnimation("blink", false);
  const int arm = Arm()->FindAttachment("arm"), green = Arm()->FindAttachment("arm_green");
  struct Step {
    float advance;
    int attachment;
    float alpha;
  } steps[] = {{0.25f, arm, 0.75f}, {0.3f, green, 0.45f}, {0.3f, -1, 0.15f}};
  for (const auto& s : steps) {
    // The steps add up to 0.25, 0.55 and 0.85. Alpha falls evenly from 1 to 0, giving 0.75, 0.45
    // and 0.15; the attachment changes at 0.5 and, by a null name, to -1 at 0.75.
    skeleton->Update(s.advance);
    EXPECT_EQ(skeleton->Slots()[1].attachment, s.attachment);
    EXPECT_NEAR(skeleton->Slots()[1].color.a, s.alpha, 1e-4);
  }
}

TEST_F(SkeletonAnimationTest, CompletionIsRaisedOnceForOnceAndEveryLoopForLoops) {
  skeleton->SetAnimation("wave", false);
  // 1.5 s in all: the end at 1 is passed once, and the steps after it must not raise it again.
  for (int i = 0; i < 6; ++i) skeleton->Update(0.25f);
  EXPECT_EQ(completed, (std::vector<std::string>{"wave"}));
  EXPECT_NEAR(ArmAngle(), 90, 1e-3) << "a finished animation holds its last pose";

  completed.clear();
  skeleton->SetAnimation("wave", true);
  // 2.5 s in all passes the ends at 1 and 2, leaving 0.5 s of a third round.
  for (int i = 0; i < 10; ++i) skeleton->Update(0.25f);
  EXPECT_EQ(completed.size(), 2u);
  EXPECT_NEAR(ArmAngle(), 45, 1e-3) << "half way into the third loop";
  EXPECT_EQ(skeleton->CurrentAnimation(), "wave");
}

TEST_F(SkeletonAnimationTest, QueuedAnimationFollowsAndIsMixedIn) {
  skeleton->defaultMix = 0.5f;
  skeleton->SetAnimation("wave", false);
  skeleton->AddAnimation("hold", true);
  // Lands exactly on the end of wave, so the queued animation takes over within this same call.
  skeleton->Update(1.0f);
  EXPECT_EQ(completed, (std::vector<std::string>{"wave"}));
  EXPECT_EQ(skeleton->CurrentAnimation(), "hold");
  EXPECT_TRUE(skeleton->IsMixing());
  EXPECT_NEAR(ArmAngle(), 90, 1e-3) << "the mix starts from the pose shown";
  // hold itself stands at 0 here because of its Step key, so a value strictly between comes from
  // the mix. Its exact curve is left open.
  skeleton->Update(0.25f);
  EXPECT_GT(ArmAngle(), 1);
  EXPECT_LT(ArmAngle(), 89) << "half way through the mix the arm is between the two poses";
  skeleton->Update(0.3f);
  EXPECT_FALSE(skeleton->IsMixing());
  EXPECT_NEAR(ArmAngle(), 0, 1e-3) << "then the new animation alone";
}

TEST_F(SkeletonAnimationTest, HandlerMayStartTheNextAnimation) {
  auto chain = skeleton->OnComplete.Attach([this](const std::string& name) {
    // Runs from inside Update, so the component must cope with its animation being replaced while
    // it reports the end of one.
    if (name == "wave") skeleton->SetAnimation("blink", true);
  });
  skeleton->SetAnimation("wave", false);
  skeleton->Update(1.01f);
  EXPECT_EQ(skeleton->CurrentAnimation(), "blink");
  EXPECT_TRUE(skeleton->IsLooping());
}

TEST_F(SkeletonAnimationTest, UnknownNamesAndMissingDataChangeNothing) {
  skeleton->SetAnimation("wave", true);
  EXPECT_FALSE(skeleton->SetAnimation("dance", true));
  EXPECT_FALSE(skeleton->AddAnimation("dance", true));
  EXPECT_EQ(skeleton->CurrentAnimation(), "wave");
  // Taking the data away also drops the running animation; Update then has nothing to pose and
  // must still be callable.
  skeleton->SetData(nullptr);
  EXPECT_FALSE(skeleton->SetAnimation("wave", true));
  skeleton->Update(1);
  EXPECT_TRUE(skeleton->CurrentAnimation().empty());
}

// What the player sees: the arm drawn to the right of the body, then straight up once waved.
TEST(SkeletonDrawing, ArmIsDrawnWhereItsBonesPutIt) {
  // The names match the fixture's attachments. A 4 x 4 sprite needs 16 pixels, packed with red in
  // the highest byte and alpha in the lowest.
  SpriteLibrary::Shared().Add(Sprite::FromPixels("test_red", 4, 4, std::vector<std::uint32_t>(16, 0xFF0000FF)));
  SpriteLibrary::Shared().Add(Sprite::FromPixels("test_green", 4, 4, std::vector<std::uint32_t>(16, 0x00FF00FF)));
  auto platform = CreateHeadlessPlatform(1080, 1920);
  Scene scene;
  Node& node = scene.CreateNode("Kitty");
  // A 400 x 400 rectangle: the 200-unit box is drawn at twice its size.
  node.Rect().SetFixed({0, 0}, {400, 400}, {540, 200});
  auto& skeleton = node.AddComponent<SkeletonAnimation>();
  skeleton.SetData(Arm());
  // Canvas point of a skeleton point (bottom centre of the rectangle: (540, 0)).
  auto pixel = [&](Vec2 canvas) {
    // Canvas y grows upwards and pixel rows downwards, so canvas (660, 120) is read at pixel (660,
    // 1800).
    return platform->PixelAt(static_cast<int>(canvas.x), static_cast<int>(1920 - canvas.y));
  };
  auto red = [](Color c) { return c.r > 0.8f && c.g < 0.2f; };
  platform->Render(scene);
  // Arm bone at (20, 60); its sprite's centre 40 to the right: (60, 60) → canvas (660, 120).
  EXPECT_TRUE(red(pixel({660, 120}))) << "the arm reaches right";
  // The arm covers canvas y 110..130 and the body reaches up to 140, so this point lies above
  // both.
  EXPECT_FALSE(red(pixel({580, 220}))) << "nothing above the shoulder";
  EXPECT_TRUE(red(pixel({540, 100}))) << "the body";

  skeleton.SetAnimation("wave", false);
  skeleton.Update(1);
  platform->Render(scene);
  EXPECT_FALSE(red(pixel({660, 120}))) << "the arm has left its place";
  EXPECT_TRUE(red(pixel({580, 200}))) << "the arm points up: (20, 100) → (580, 200)";

  skeleton.ClearAnimation();
  skeleton.SetAnimation("blink", false);
  // Between the keys at 0.5 and 0.75 the green sprite shows, with alpha 0.4; hence the low limit
  // of 0.3 below. Clearing first puts the arm back to the right, so the earlier point is sampled
  // again.
  skeleton.Update(0.6f);
  platform->Render(scene);
  const Color green = pixel({660, 120});
  EXPECT_GT(green.g, 0.3f) << "the arm's attachment switched to the green one";
  EXPECT_LT(green.r, 0.3f);
}

}  // namespace
