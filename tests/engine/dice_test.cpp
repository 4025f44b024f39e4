// The dice: the range mapping is pinned, so rolls are the same everywhere.
#include <gtest/gtest.h>

#include "engine/Dice.h"

namespace {

uint32_t FixedSeed() { return 5489u; }  // the generator's default seed

class DiceTest : public ::testing::Test {
 protected:
  void SetUp() override { Dice::SetSeedSourceForTest(&FixedSeed); }
  void TearDown() override { Dice::SetSeedSourceForTest(nullptr); }
};

TEST_F(DiceTest, RangeMappingIsPinned) {
  // The first outputs of MT19937 seeded 5489 are 3499211612, 581869302,
  // 3890346734, 3586334585; each maps to low + floor(x * n / 2^32).
  Dice d;
  EXPECT_EQ(d.Range(0, 99), 81);   // 3499211612 * 100 >> 32
  EXPECT_EQ(d.Range(40, 49), 41);  // 581869302 * 10 >> 32
  EXPECT_EQ(d.Range(-5, 5), 4);    // 3890346734 * 11 >> 32 = 9
  EXPECT_EQ(d.Range(INT32_MIN, INT32_MAX), static_cast<int32_t>(3586334585u - 2147483648u));
}

TEST_F(DiceTest, SameSeedSameRollsAndEmptyRangesDrawNothing) {
  Dice a, b;
  EXPECT_EQ(a.Range(7, 3), 7);  // empty: the low end, no draw
  EXPECT_EQ(a.Range(1, 6), b.Range(1, 6));
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(0, 1000), (b.Range(5, 5), b.Range(0, 1000)));
}

TEST_F(DiceTest, RollsStayInsideTheirRange) {
  Dice d;
  for (int i = 0; i < 10000; ++i) {
    const int32_t v = d.Range(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 3);
  }
  Dice e;
  EXPECT_TRUE(e.Percent(100));
  EXPECT_FALSE(Dice().Percent(0));
}

}  // namespace
