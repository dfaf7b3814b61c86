/*
 * Checks that seeded draws repeat, that integer ranges include the minimum and exclude the
 * maximum, and that fresh generators take their seed from a replaceable source. The global
 * generator and the seed source are shared state, so tests set them before relying on them.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(Random, SeedingTheGlobalGeneratorMakesLaterDrawsRepeatable) {
  auto draw = [] {
    std::vector<int> values;
    for (int i = 0; i < 20; ++i) values.push_back(Engine::Random::Range(0, 1000));
    return values;
  };
  Engine::Random::InitState(1234);
  auto first = draw();
  Engine::Random::InitState(1234);
  EXPECT_EQ(draw(), first);
  Engine::Random::InitState(1235);
  EXPECT_NE(draw(), first);
}

TEST(Random, RangeStaysInBoundsAndReachesEveryValue) {
  Engine::RandomGenerator rng(7);
  struct Case {
    int min, max;
  } cases[] = {{0, 1}, {0, 10}, {-5, 5}, {3, 4}, {-2147483647 - 1, 2147483647}};
  for (const auto& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      int v = rng.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    // Only narrow ranges can be covered by 2000 draws. The subtraction is done in long long
    // because the widest case spans 4294967295, which overflows int.
    if (static_cast<long long>(c.max) - c.min <= 10) {
      EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.max) - c.min);
    }
  }
  // An empty or reversed range yields its minimum.
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Range(5, 2), 5);
}

TEST(Random, FreshGeneratorsUseTheInjectedSeedSource) {
  Engine::Random::SetSeedSource([] { return 99u; });
  auto a = Engine::Random::CreateFresh();
  auto b = Engine::Random::CreateFresh();
  EXPECT_EQ(a.NextU32(), b.NextU32());
  // An empty function brings back the default source, which later tests in this process also
  // depend on.
  Engine::Random::SetSeedSource({});
  auto c = Engine::Random::CreateFresh();
  auto d = Engine::Random::CreateFresh();
  EXPECT_NE(c.NextU32(), d.NextU32());
}

}  // namespace
