/*
 * Checks the easing curves in two ways: a table pins Evaluate to known values at inner points, and
 * a loop over the enum checks both ends and the clamping outside 0 to 1. The last test pins the
 * default curve, which a tween runs on when SetEase is not called.
 */
#include <gtest/gtest.h>

#include "engine/tween/ease.h"

using Engine::Ease;

namespace {

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// Values of the standard curves at chosen points, worked out by hand.
constexpr EaseCase CASES[] = {
    {Ease::Linear, 0.25f, 0.25f},         {Ease::InSine, 0.5f, 0.2928932f},  {Ease::OutSine, 0.5f, 0.7071068f},
    {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},         {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},       {Ease::OutQuart, 0.5f, 0.9375f},   {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InQuint, 0.5f, 0.03125f},      {Ease::OutQuint, 0.5f, 0.96875f},  {Ease::InOutQuint, 0.75f, 0.984375f},
    {Ease::InExpo, 0.5f, 0.03125f},       {Ease::OutExpo, 0.5f, 0.96875f},   {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InBack, 0.5f, -0.0876975f},    {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::InCirc, 0.6f, 0.2f},        {Ease::OutCirc, 0.4f, 0.8f},
};

TEST(Ease, ValuesAtChosenTimes) {
  for (const auto& c : CASES) {
    // The decimals in the table are rounded, hence a tolerance. InCirc at 0.6, for instance, is 1
    // - sqrt(1 - 0.36) = 0.2.
    EXPECT_NEAR(Engine::Evaluate(c.ease, c.t), c.expected, 1e-5f) << Engine::EaseName(c.ease) << " at " << c.t;
  }
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsProgress) {
  // Relies on the enum running from 0 without gaps and on InOutBounce being its last value; a
  // curve added after it would not be reached.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    auto ease = static_cast<Ease>(i);
    // The ends must be exact: the bare exponential 2^(10t - 10) gives about 0.001 at t = 0, which
    // would fail here.
    EXPECT_FLOAT_EQ(Engine::Evaluate(ease, 0), 0) << Engine::EaseName(ease);
    EXPECT_FLOAT_EQ(Engine::Evaluate(ease, 1), 1) << Engine::EaseName(ease);
    EXPECT_FLOAT_EQ(Engine::Evaluate(ease, -0.5f), 0) << Engine::EaseName(ease);
    EXPECT_FLOAT_EQ(Engine::Evaluate(ease, 1.5f), 1) << Engine::EaseName(ease);
    EXPECT_NE(Engine::EaseName(ease), "Unknown");
  }
}

TEST(Ease, ProjectDefaultIsOutQuad) { EXPECT_EQ(Engine::DEFAULT_EASE, Ease::OutQuad); }

}  // namespace
