// The application's frame-rate settings, as the start-up sequence sets them (60 frames per
// second, vertical synchronisation off). The frame loop implements it.
#pragma once

namespace Engine {

class IFrameRateSettings {
 public:
  virtual ~IFrameRateSettings() = default;
  // Frames per second the loop paces itself to; 0 or less: as fast as possible.
  virtual void SetTargetFrameRate(int framesPerSecond) = 0;
  virtual int TargetFrameRate() const = 0;
  // 0: off; 1: wait for every vertical blank (the window decides whether it can honour it).
  virtual void SetVSyncCount(int count) = 0;
  virtual int VSyncCount() const = 0;
};

// Just keeps the values (a scene without a frame loop, tests).
class BasicFrameRateSettings final : public IFrameRateSettings {
 public:
  void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate_ = framesPerSecond; }
  int TargetFrameRate() const override { return targetFrameRate_; }
  void SetVSyncCount(int count) override { vSyncCount_ = count; }
  int VSyncCount() const override { return vSyncCount_; }

 private:
  int targetFrameRate_ = 60;
  int vSyncCount_ = 0;
};

}  // namespace Engine
