// The random source: bounded draws stay in range, spread evenly, and repeat with the seed.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace qelta {
namespace {

TEST(RandomGeneratorTest, BelowStaysInRange) {
  const std::uint32_t bounds[] = {1,
                                  2,
                                  3,
                                  7,
                                  99,
                                  600,
                                  601,
                                  1u << 31,
                                  (1u << 31) + 1,
                                  std::numeric_limits<std::uint32_t>::max()};
  RandomGenerator random(12345);
  for (const std::uint32_t k : bounds) {
    for (int draw = 0; draw < 10000; ++draw) ASSERT_LT(random.below(k), k) << k;
  }
}

TEST(RandomGeneratorTest, BelowIsRoughlyUniform) {
  constexpr std::uint32_t kSides = 6;
  constexpr int kDraws = 60000;
  std::array<int, kSides> counts{};
  RandomGenerator random(12345);
  for (int draw = 0; draw < kDraws; ++draw) ++counts[random.below(kSides)];
  // Chi-square with 5 degrees of freedom: 20.5 is exceeded with chance 0.001.
  double chiSquare = 0;
  for (const int count : counts) {
    const double deviation = count - kDraws / static_cast<double>(kSides);
    chiSquare += deviation * deviation / (kDraws / static_cast<double>(kSides));
  }
  EXPECT_LT(chiSquare, 20.5);
}

TEST(RandomGeneratorTest, SameSeedSameSequence) {
  RandomGenerator first(7);
  RandomGenerator second(7);
  RandomGenerator other(8);
  bool differs = false;
  for (int draw = 0; draw < 100; ++draw) {
    const std::uint64_t value = first.next();
    EXPECT_EQ(value, second.next());
    if (value != other.next()) differs = true;
  }
  EXPECT_TRUE(differs);
  first.reseed(7);
  RandomGenerator fresh(7);
  EXPECT_EQ(first.below(600), fresh.below(600));
}

TEST(RandomGeneratorTest, ThirtyTwoBitDrawsUseBothHalvesOfAnOutput) {
  RandomGenerator whole(99);
  RandomGenerator halves(99);
  const std::uint64_t first = whole.next();
  const std::uint64_t second = whole.next();
  EXPECT_EQ(halves.next32(), static_cast<std::uint32_t>(first >> 32));
  EXPECT_EQ(halves.next32(), static_cast<std::uint32_t>(first));
  EXPECT_EQ(halves.next32(), static_cast<std::uint32_t>(second >> 32));
}

// The draws handed out in a run are those of below() one at a time, wherever the run stops,
// with a half kept back, whole outputs drawn between runs, and bounds that reject half the draws.
TEST(RandomGeneratorTest, DrawsWhileWantedAreThoseOfBelowOneAtATime) {
  const std::uint32_t bounds[] = {1, 3, 600, 10000, (1u << 31) + 1, 0xFFFFFFF0u};
  for (const std::uint32_t k : bounds) {
    RandomGenerator single(k);
    RandomGenerator runs(k);
    for (int run = 0; run < 400; ++run) {
      const int length = 1 + (run * 7) % 11;
      std::vector<std::uint32_t> expected;
      for (int draw = 0; draw < length; ++draw) expected.push_back(single.below(k));
      std::vector<std::uint32_t> drawn;
      runs.drawBelowWhile(k, [&](std::uint32_t value) {
        drawn.push_back(value);
        return static_cast<int>(drawn.size()) < length;
      });
      ASSERT_EQ(drawn, expected) << "bound " << k << ", run " << run;
      if (run % 3 == 0) {
        ASSERT_EQ(single.next(), runs.next()) << "bound " << k << ", run " << run;
      }
    }
  }
}

}  // namespace
}  // namespace qelta
