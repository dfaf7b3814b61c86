// Performance tuning started by its component over the recording stand-in (and over services
// that refuse), and the device class at the edges of its thresholds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "flow/devlog/dev_log.h"
#include "monetisation/performance/device_utils.h"
#include "monetisation/performance/performance_tuning_init.h"
#include "platform/performance/desktop_performance_tuner.h"
#include "tests/engine/scene/scene_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using namespace Lumivar;

// A service that answers as the test says and uploads when told.
class RefusingTuner final : public IPerformanceTuner {
 public:
  explicit RefusingTuner(TuningResult answer) : answer(answer) {}
  TuningResult Start(const FidelityParams&, const Annotation&) override {
    ++starts;
    return answer;
  }
  Common::Event<const std::string&>& OnTelemetryUploaded() override { return uploaded; }
  TuningResult answer;
  int starts = 0;
  Common::Event<const std::string&> uploaded;
};

TEST(PerformanceTuningInitTest, StartsBeforeTheFirstFrameAndLogsTheAnswer) {
  struct Case {
    TuningResult answer;
    const char* logged;
  } cases[] = {{TuningResult::Ok, "Ok"},
               {TuningResult::NotSupported, "NotSupported"},
               {TuningResult::InvalidSettings, "InvalidSettings"},
               {TuningResult::AlreadyStarted, "AlreadyStarted"}};
  for (const Case& c : cases) {
    TestSupport::LogCapture log;
    Engine::Scene scene;
    SceneTest::Frames frames(scene);
    RefusingTuner tuner(c.answer);
    Engine::Node& node = scene.CreateNode("PerformanceTuning");
    node.AddComponent<PerformanceTuningInit>(tuner);
    EXPECT_EQ(tuner.starts, 0) << "not before its first frame";
    frames.Run(3);
    EXPECT_EQ(tuner.starts, 1) << c.logged;
    tuner.uploaded.Raise("upload-7");
    if (DevLog::Enabled) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
      EXPECT_TRUE(log.Contains("Telemetry uploaded with request name: upload-7")) << c.logged;
    }
    node.Destroy();
    frames.Run(1);
    tuner.uploaded.Raise("upload-8");  // the component is gone: nobody listens
    if (DevLog::Enabled) {
      EXPECT_FALSE(log.Contains("upload-8"));
    }
  }
}

TEST(PerformanceTuningInitTest, TheStandInSamplesEveryFrameAndUploadsOnTheFrameClock) {
  TestSupport::LogCapture log;
  Engine::Scene scene;
  SceneTest::Frames frames(scene);
  DesktopPerformanceTuner tuner(scene, 1.0);
  scene.CreateNode("PerformanceTuning").AddComponent<PerformanceTuningInit>(tuner);
  auto& second = scene.CreateNode("Second").AddComponent<PerformanceTuningInit>(tuner);
  (void)second;
  frames.Run(1);
  EXPECT_TRUE(tuner.Started());
  frames.Run(120);
  ASSERT_EQ(tuner.Uploads().size(), 2u);
  EXPECT_EQ(tuner.Uploads()[0].requestName, "telemetry-1");
  EXPECT_EQ(tuner.Uploads()[1].requestName, "telemetry-2");
  std::uint32_t frameCount = 0;
  for (const auto& upload : tuner.Uploads()) frameCount += upload.frames;
  EXPECT_GE(frameCount, 118u);
  EXPECT_EQ(tuner.Uploads()[0].histogram[16], tuner.Uploads()[0].frames) << "every 1/60 s frame in the 16 ms bucket";
  if (DevLog::Enabled) {
    EXPECT_TRUE(log.Contains("AlreadyStarted")) << "the second start is refused by the service";
    EXPECT_TRUE(log.Contains("Telemetry uploaded with request name: telemetry-2"));
  }
}

// The game's stand-ins outlive the scene (its components use them); a tuner may also go first.
TEST(PerformanceTuningInitTest, TheStandInAndItsSceneEndInEitherOrder) {
  {
    Engine::Scene scene;
    SceneTest::Frames frames(scene);
    auto tuner = std::make_unique<DesktopPerformanceTuner>(scene, 1.0);
    ASSERT_EQ(tuner->Start({}, {}), TuningResult::Ok);
    frames.Run(2);
    tuner.reset();
    frames.Run(2);  // the sampler finds no tuner to call
  }
  {
    std::optional<DesktopPerformanceTuner> tuner;
    auto scene = std::make_unique<Engine::Scene>();
    SceneTest::Frames frames(*scene);
    tuner.emplace(*scene, 1.0);
    ASSERT_EQ(tuner->Start({}, {}), TuningResult::Ok);
    frames.Run(61);
    scene.reset();
    EXPECT_EQ(tuner->Uploads().size(), 1u) << "what it recorded stays readable";
    tuner.reset();  // never reaches into the scene that is gone
  }
}

TEST(DeviceUtilsTest, TabletAndGraphicsQuality) {
  using QX::DeviceUtils;
  struct Screen {
    int w, h;
    float dpi;
    bool tablet;
  } screens[] = {{1080, 2400, 200, false},   // ratio 2.22: a phone whatever its size
                 {2400, 1080, 200, false},   // the same held sideways
                 {1200, 1920, 224, true},    // 10.1 in, ratio 1.6
                 {1920, 1200, 224, true},    // the same held sideways
                 {1200, 1920, 400, false},   // 5.7 in
                 {600, 790, 100, false},     // longer side under 800
                 {600, 800, 100, true},      // 800 is measured: 10 in, ratio 1.33
                 {1000, 2000, 100, false},   // ratio exactly 2.0 is not under it
                 {390, 520, 100, false},     // diagonal exactly 6.5 in, but the longer side is short
                 {3900, 5200, 1000, false},  // diagonal exactly 6.5 in is not over it
                 {1200, 1920, 0, false},     // no density reported
                 {0, 0, 0, false}};          // no screen at all
  for (const Screen& s : screens) {
    DeviceUtils::specs = {.screenWidth = s.w, .screenHeight = s.h, .dpi = s.dpi};
    DeviceUtils::SetIsTablet(!s.tablet);
    DeviceUtils::CheckTablet();
    EXPECT_EQ(DeviceUtils::IsTablet(), s.tablet) << s.w << "x" << s.h << "@" << s.dpi;
    EXPECT_TRUE(std::isfinite(DeviceUtils::AspectRatio())) << s.w << "x" << s.h;
    EXPECT_TRUE(std::isfinite(DeviceUtils::DeviceDiagonalSizeInInches())) << s.w << "x" << s.h;
  }
  struct Measure {
    int w, h;
    float dpi, inches, ratio;
  } measures[] = {
      {1200, 1920, 224, 10.107f, 1.6f}, {1200, 1920, 400, 5.660f, 1.6f}, {1080, 2400, 400, 6.580f, 2.2222f}};
  for (const Measure& m : measures) {
    DeviceUtils::specs = {.screenWidth = m.w, .screenHeight = m.h, .dpi = m.dpi};
    EXPECT_NEAR(DeviceUtils::DeviceDiagonalSizeInInches(), m.inches, 0.005f) << m.w << "x" << m.h << "@" << m.dpi;
    EXPECT_NEAR(DeviceUtils::AspectRatio(), m.ratio, 0.0005f) << m.w << "x" << m.h;
  }
  struct Hardware {
    int m, c, f;
    QX::GraphicsQualityType expected;
  } hardware[] = {{1024, 8, 2600, QX::GraphicsQualityType::Improved}, {1024, 8, 2599, QX::GraphicsQualityType::Normal},
                  {1023, 8, 2600, QX::GraphicsQualityType::Normal},   {1024, 7, 2600, QX::GraphicsQualityType::Normal},
                  {512, 4, 1768, QX::GraphicsQualityType::Normal},    {512, 4, 1767, QX::GraphicsQualityType::Fast},
                  {512, 3, 1768, QX::GraphicsQualityType::Fast},      {511, 16, 3000, QX::GraphicsQualityType::Fast},
                  {4096, 3, 3000, QX::GraphicsQualityType::Fast},     {-1, 0, 0, QX::GraphicsQualityType::Fast}};
  for (const Hardware& h : hardware) {
    DeviceUtils::specs = {.graphicsMemoryMb = h.m, .processorCount = h.c, .processorFrequencyMhz = h.f};
    EXPECT_EQ(DeviceUtils::GetGraphicsQuality(), h.expected) << h.m << " " << h.c << " " << h.f;
  }
  DeviceUtils::specs = {};
  DeviceUtils::SetIsTablet(false);
}

}  // namespace
