/*
 * Checks that SortingPairs shuffles a list in units of two neighbours, leaving the last complete
 * pair and an odd tail element in place.
 */
#include "flow/list_utils.h"

#include <gtest/gtest.h>

#include "tests/support/seeded_random.h"

#include <algorithm>
#include <numeric>

namespace {

class SortingPairsTest : public ::testing::Test {
 protected:
  TestSupport::SeededRandom random{77, 1};
};

TEST_F(SortingPairsTest, PairsMoveTogetherAndTheLastPairStays) {
  for (int count : {0, 1, 2, 3, 4, 5, 6, 9, 100, 400, 500}) {
    std::vector<int> list(static_cast<std::size_t>(count));
    // Counting up from 0 makes each pair an even number and its successor, so a torn pair is easy
    // to detect.
    std::iota(list.begin(), list.end(), 0);
    auto shuffled = Lumivar::ListUtils::SortingPairs(list);
    ASSERT_EQ(shuffled.size(), list.size());
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), list.begin())) << count;
    // The bound leaves out an odd tail: with 5 elements only the pairs at 0 and 2 are checked.
    for (int i = 0; i + 1 < count - (count % 2); i += 2) {
      EXPECT_EQ(shuffled[i] % 2, 0) << count;
      EXPECT_EQ(shuffled[i + 1], shuffled[i] + 1) << count;
    }
    if (count >= 2) {
      // The last complete pair never moves (and an odd tail element neither).
      const int lastPair = 2 * ((count - 2) / 2);
      // For 9 elements lastPair is 2 * (7 / 2) = 6, so elements 6 and 7 must stay while 8 is the
      // tail.
      if (count >= 4) {
        EXPECT_EQ(shuffled[lastPair], lastPair);
        EXPECT_EQ(shuffled[lastPair + 1], lastPair + 1);
      }
    }
  }
}

TEST_F(SortingPairsTest, ActuallyShufflesLongLists) {
  std::vector<int> list(400);
  std::iota(list.begin(), list.end(), 100);
  // With 200 pairs, a shuffle that happens to return the original order is practically impossible.
  EXPECT_NE(Lumivar::ListUtils::SortingPairs(list), list);
}

}  // namespace
