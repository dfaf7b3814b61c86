/*
 * Derives a tablet flag and a graphics class from the shared static specs. CheckTablet has to run
 * after specs is filled in, as its answer is stored until the next call or SetIsTablet; the other
 * figures are computed afresh.
 */
#include "monetisation/performance/device_utils.h"

#include <algorithm>
#include <cmath>

namespace Lumivar::QX {

void DeviceUtils::CheckTablet() {
  if (std::max(specs.screenWidth, specs.screenHeight) < 800) {
    isTablet = false;
    return;
  }
  // At 320 dpi, 1600 x 2560 pixels measure 5 x 8 inches: diagonal 9.4, ratio 1.6, a tablet.
  isTablet = DeviceDiagonalSizeInInches() > 6.5f && AspectRatio() < 2.0f;
}

float DeviceUtils::DeviceDiagonalSizeInInches() {
  // A screen that reports no density cannot be measured: it counts as small.
  if (specs.dpi <= 0) return 0;
  const double w = specs.screenWidth / static_cast<double>(specs.dpi);
  const double h = specs.screenHeight / static_cast<double>(specs.dpi);
  return static_cast<float>(std::sqrt(w * w + h * h));
}

float DeviceUtils::AspectRatio() {
  const int longer = std::max(specs.screenWidth, specs.screenHeight);
  const int shorter = std::min(specs.screenWidth, specs.screenHeight);
  if (shorter <= 0) return 0;
  return static_cast<float>(longer) / static_cast<float>(shorter);
}

// One weak figure lowers the class: the default specs miss 2600 MHz and get Normal.
GraphicsQualityType DeviceUtils::GetGraphicsQuality() {
  const DeviceSpecs& s = specs;
  if (s.graphicsMemoryMb >= 1024 && s.processorCount >= 8 && s.processorFrequencyMhz >= 2600) {
    return GraphicsQualityType::Improved;
  }
  if (s.graphicsMemoryMb >= 512 && s.processorCount >= 4 && s.processorFrequencyMhz >= 1768) {
    return GraphicsQualityType::Normal;
  }
  return GraphicsQualityType::Fast;
}

}  // namespace Lumivar::QX
