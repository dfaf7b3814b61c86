// QX::DeviceUtils: classifies the device as a tablet or not and picks a graphics quality class
// from its screen, graphics memory and processor. The device's figures come from `specs`, which
// the platform fills in (tests set their own). Nothing in the game calls it in this build.
#pragma once

namespace Lumivar::QX {

enum class GraphicsQualityType { Fast = 0, Normal = 1, Improved = 2 };

struct DeviceSpecs {
  int screenWidth = 1080;   // pixels
  int screenHeight = 1920;  // pixels
  float dpi = 420;
  int graphicsMemoryMb = 1024;
  int processorCount = 8;
  int processorFrequencyMhz = 2000;
};

class DeviceUtils {
 public:
  static inline DeviceSpecs specs;

  static void CheckTablet();
  static float DeviceDiagonalSizeInInches();
  static float AspectRatio();
  static GraphicsQualityType GetGraphicsQuality();
  static bool IsTablet() { return isTablet; }
  static void SetIsTablet(bool value) { isTablet = value; }

 private:
  static inline bool isTablet = false;
};

}  // namespace Lumivar::QX
