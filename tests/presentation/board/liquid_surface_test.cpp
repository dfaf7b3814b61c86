#include "presentation/board/liquid_surface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Lumivar::LiquidBand;
using Lumivar::LiquidColumnScale;
using Lumivar::LiquidSurfaceHeight;

TEST(LiquidSurface, UprightGlassKeepsTheColumnAsItIs) {
  EXPECT_NEAR(LiquidSurfaceHeight({100, 300}, 0, 100 * 120, {0, 0}), 120, 0.01);
  EXPECT_NEAR(LiquidColumnScale({100, 300}, 0, 120, {0.5f, 0}), 1, 1e-3);
  EXPECT_FLOAT_EQ(LiquidSurfaceHeight({100, 300}, 30, 0, {0, 0}), 0);
}

TEST(LiquidSurface, ATiltedGlassHoldsTheSameVolumeUnderALowerSurface) {
  struct Case {
    float degrees, height;
  };
  for (const Case c : {Case{30, 60}, Case{55, 200}, Case{80, 120}, Case{-55, 200}}) {
    const Engine::Vec2 corner{c.degrees > 0 ? 0.0f : 1.0f, 0};
    const float surface = LiquidSurfaceHeight({100, 300}, c.degrees, 100 * c.height, corner);
    EXPECT_GT(surface, 0) << c.degrees;
    EXPECT_LT(surface, c.height + 100) << c.degrees;
    // A deeper surface always means more liquid.
    EXPECT_GT(LiquidSurfaceHeight({100, 300}, c.degrees, 100 * (c.height + 20), corner), surface) << c.degrees;
  }
  EXPECT_LT(LiquidColumnScale({100, 300}, 80, 200, {0, 0}), 1) << "a nearly level glass spreads the liquid out";
}

TEST(LiquidSurface, AFullGlassReachesItsHighestPoint) {
  const float top = LiquidSurfaceHeight({100, 300}, 90, 100 * 300, {0, 0});
  EXPECT_NEAR(top, 100, 0.01);
}

// Where a run's mark goes: the middle of what shows of the run, with the room it has there.
TEST(LiquidBand, UprightTheMarkSitsInTheMiddleOfTheRun) {
  const auto band = LiquidBand({100, 300}, 0, {0, 0}, 1, 60, 132);
  EXPECT_NEAR(band.centre.x, 50, 0.01);
  EXPECT_NEAR(band.centre.y, 96, 0.01);
  EXPECT_NEAR(band.width, 100, 0.01);
  EXPECT_NEAR(band.height, 72, 0.01);
  // The rounded end leaves the lowest run less room low down: its middle rises.
  const auto lowest = LiquidBand({100, 300}, 0, {0, 0}, 1, 0, 72, 50);
  EXPECT_GT(lowest.centre.y, 36 + 3);
  EXPECT_NEAR(lowest.centre.x, 50, 0.01);
}

// Tilted, the glass turns about the column's corner and the column is stretched to keep the
// volume: the mark stays inside the glass, between the run's stretched bounds, and the mirrored
// pour mirrors it.
TEST(LiquidBand, TiltedTheMarkStaysOnTheRunInsideTheGlass) {
  struct Case {
    float degrees, from, to;
  };
  const Engine::Vec2 size{108, 330};
  for (const Case c : {Case{35, 0, 72}, Case{55, 72, 144}, Case{80, 0, 72}, Case{80, 144, 216}, Case{95, 0, 144}}) {
    SCOPED_TRACE(c.degrees);
    const float stretch = LiquidColumnScale(size, c.degrees, c.to, {0, 0});
    const auto band = LiquidBand(size, c.degrees, {0, 0}, stretch, c.from, c.to, 54);
    ASSERT_GT(band.width, 0);
    ASSERT_GT(band.height, 0);
    EXPECT_GE(band.centre.y, c.from) << "stretched back into the upright column's heights";
    EXPECT_LE(band.centre.y, c.to);
    EXPECT_LE(band.height, (c.to - c.from) * stretch + 0.01f);
    // Inside the tilted glass: turn the centre (level, stretched) back into the glass's frame.
    const float rad = c.degrees * 3.14159265f / 180, x = band.centre.x, y = band.centre.y * stretch;
    const float gx = x * std::cos(rad) + y * std::sin(rad), gy = -x * std::sin(rad) + y * std::cos(rad);
    EXPECT_GT(gx, 0);
    EXPECT_LT(gx, size.x);
    EXPECT_GT(gy, 0);
    EXPECT_LT(gy, size.y);
    const auto mirrored = LiquidBand(size, -c.degrees, {1, 0}, stretch, c.from, c.to, 54);
    EXPECT_NEAR(mirrored.centre.x, size.x - band.centre.x, 0.05);
    EXPECT_NEAR(mirrored.centre.y, band.centre.y, 0.05);
  }
}

TEST(LiquidBand, NothingShowsOfAnEmptyRunOrOneAboveTheGlass) {
  EXPECT_EQ(LiquidBand({100, 300}, 30, {0, 0}, 1, 50, 50).width, 0);
  EXPECT_EQ(LiquidBand({100, 300}, 0, {0, 0}, 1, 400, 500).height, 0);
  EXPECT_EQ(LiquidBand({100, 300}, 0, {0, 0}, 0, 0, 72).width, 0);
}

}  // namespace
