// Colour science for palette checks: sRGB to CIELAB (D65), the CIEDE2000 difference, and
// simulated dichromat vision (the full-severity matrices of Machado, Oliveira and Fernandes,
// 2009, applied in linear RGB).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/render/color.h"

namespace ColorVision {

using Matrix = std::array<std::array<double, 3>, 3>;

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };

inline const char* Name(Vision v) {
  switch (v) {
    case Vision::Normal:
      return "normal";
    case Vision::Protanopia:
      return "protanopia";
    case Vision::Deuteranopia:
      return "deuteranopia";
    case Vision::Tritanopia:
      return "tritanopia";
  }
  return "?";
}

// Points into a function-local static table, so the result stays valid, or is nullptr for Normal,
// which ToLab takes as "leave the colour alone". Row i gives output channel i. Each row sums to 1
// within rounding (0.152286 + 1.052583 - 0.204868 = 1.000001), so white and greys pass through
// practically unchanged.
inline const Matrix* SimulationMatrix(Vision v) {
  static const Matrix protan = {
      {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
  static const Matrix deutan = {
      {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
  static const Matrix tritan = {
      {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
  switch (v) {
    case Vision::Protanopia:
      return &protan;
    case Vision::Deuteranopia:
      return &deutan;
    case Vision::Tritanopia:
      return &tritan;
    case Vision::Normal:
      break;
  }
  return nullptr;
}

struct Lab {
  double L, a, b;
};

inline double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// The colour's channels are sRGB-encoded values 0..1, as authored.
inline Lab ToLab(const Engine::Color& color, Vision vision = Vision::Normal) {
  std::array<double, 3> rgb = {ToLinear(color.r), ToLinear(color.g), ToLinear(color.b)};
  if (const Matrix* m = SimulationMatrix(vision)) {
    // Each output channel reads all three inputs, so the results go to a separate array instead of
    // overwriting rgb midway. Negative coefficients can push a channel below 0: pure red under
    // protanopia gives blue -0.003882, which the clamp turns into 0.
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i)
      out[i] = std::clamp((*m)[i][0] * rgb[0] + (*m)[i][1] * rgb[1] + (*m)[i][2] * rgb[2], 0.0, 1.0);
    rgb = out;
  }
  const double X = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
  const double Y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
  const double Z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
  // A cube root with a straight segment near zero; black gives 16/116, so L comes out as 0.
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  const double fx = f(X / 0.95047), fy = f(Y / 1.0), fz = f(Z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// CIEDE2000 (Sharma, Wu and Dalal's formulation).
inline double DeltaE2000(const Lab& x, const Lab& y) {
  constexpr double pi = std::numbers::pi;
  auto rad = [](double d) { return d * pi / 180; };
  auto deg = [](double r) { return r * 180 / pi; };
  const double C1 = std::hypot(x.a, x.b), C2 = std::hypot(y.a, y.b), Cb = (C1 + C2) / 2;
  // G stretches the a axis for dull colours: it is 0.5 at zero chroma (a times 1.5) and falls
  // towards 0 once the mean chroma is well above 25.
  const double G = 0.5 * (1 - std::sqrt(std::pow(Cb, 7) / (std::pow(Cb, 7) + std::pow(25.0, 7))));
  const double a1 = (1 + G) * x.a, a2 = (1 + G) * y.a;
  const double C1p = std::hypot(a1, x.b), C2p = std::hypot(a2, y.b);
  auto hue = [&](double b, double a) {
    double h = deg(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(x.b, a1), h2 = hue(y.b, a2);
  const double dL = y.L - x.L, dC = C2p - C1p;
  // The signed hue step, taken the short way round: from 350 to 10 is -340, corrected to 20. If
  // either colour has no chroma, its hue means nothing and the step stays 0.
  double dh = 0;
  if (C1p * C2p != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(C1p * C2p) * std::sin(rad(dh / 2));
  const double Lb = (x.L + y.L) / 2, Cbp = (C1p + C2p) / 2;
  // A colour of zero chroma has hue 0 from atan2(0, 0), so the plain sum is the other colour's
  // hue. Otherwise this becomes the middle of the shorter arc: 350 and 10 lie 340 apart, sum to
  // 360 and give 0, not 180.
  double hb = h1 + h2;
  if (C1p * C2p != 0) {
    if (std::fabs(h1 - h2) <= 180)
      hb = (h1 + h2) / 2;
    else
      hb = (h1 + h2 < 360) ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double T = 1 - 0.17 * std::cos(rad(hb - 30)) + 0.24 * std::cos(rad(2 * hb)) + 0.32 * std::cos(rad(3 * hb + 6)) -
                   0.20 * std::cos(rad(4 * hb - 63));
  const double dTheta = 30 * std::exp(-std::pow((hb - 275) / 25, 2));
  const double RC = 2 * std::sqrt(std::pow(Cbp, 7) / (std::pow(Cbp, 7) + std::pow(25.0, 7)));
  const double SL = 1 + 0.015 * std::pow(Lb - 50, 2) / std::sqrt(20 + std::pow(Lb - 50, 2));
  const double SC = 1 + 0.045 * Cbp, SH = 1 + 0.015 * Cbp * T;
  const double RT = -std::sin(rad(2 * dTheta)) * RC;
  return std::sqrt(std::pow(dL / SL, 2) + std::pow(dC / SC, 2) + std::pow(dH / SH, 2) + RT * (dC / SC) * (dH / SH));
}

// Both colours go through the same simulated vision before they are compared. Alpha takes no part.
inline double DeltaE(const Engine::Color& a, const Engine::Color& b, Vision vision = Vision::Normal) {
  return DeltaE2000(ToLab(a, vision), ToLab(b, vision));
}

}  // namespace ColorVision
