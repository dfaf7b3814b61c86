#include "presentation/board/liquid_surface.h"

#include <gtest/gtest.h>

namespace {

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

}  // namespace
