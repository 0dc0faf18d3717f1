// The random source of the randomisation test: xoshiro256** (Blackman and Vigna), seeded through
// splitmix64, one stream per replicate derived from the run seed and the replicate number, with
// Lemire's multiply-and-reject method for a uniform integer in 0..k-1 without modulo bias. Concrete
// and inline because the test draws tens of millions of numbers. Every bit of an xoshiro256**
// output is of full quality, so a bounded draw uses one 32-bit half of an output and the next draw
// the other half: half the generator steps for the same draws.
#pragma once

#include <cstdint>

namespace qelta {

// One step of splitmix64: a bijection of 64-bit words whose outputs look independent.
constexpr std::uint64_t splitMix64(std::uint64_t x) {
  std::uint64_t z = x + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0) { reseed(seed); }

  // Stream `stream` of the run seed `seed`. The mixed seed plus the stream number goes through
  // splitmix64 once more, so the streams of one seed start from distinct, unrelated states and a
  // stream does not depend on which thread draws it.
  static RandomGenerator forStream(std::uint64_t seed, std::uint64_t stream) {
    return RandomGenerator(splitMix64(splitMix64(seed) + stream));
  }

  void reseed(std::uint64_t seed) {
    spareReady_ = false;
    for (auto& word : state_) {
      seed += 0x9E3779B97F4A7C15ULL;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      word = z ^ (z >> 31);
    }
  }

  std::uint64_t next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
  }

  // 32 uniform bits: the high half of a fresh output, or the low half kept from the last one.
  std::uint32_t next32() {
    if (spareReady_) {
      spareReady_ = false;
      return spare_;
    }
    const std::uint64_t word = next();
    spare_ = static_cast<std::uint32_t>(word);
    spareReady_ = true;
    return static_cast<std::uint32_t>(word >> 32);
  }

  // Uniform in 0..k-1; k must be at least 1.
  std::uint32_t below(std::uint32_t k) {
    std::uint64_t product = std::uint64_t{next32()} * k;
    if (static_cast<std::uint32_t>(product) < k) product = rejectBelow(product, k);
    return static_cast<std::uint32_t>(product >> 32);
  }

  // Hands take(value) draws of below(k) for as long as it returns true: the very draws that
  // calling below(k) before each take would make, leaving the generator as they would. Both
  // halves of an output are used without the test for a kept half between them.
  template <typename Take>
  void drawBelowWhile(std::uint32_t k, Take&& take) {
    // A half kept back goes first; a rejection that draws a fresh output keeps one back again.
    const auto keptHalvesFirst = [&] {
      while (spareReady_) {
        if (!take(below(k))) return false;
      }
      return true;
    };
    if (!keptHalvesFirst()) return;
    for (;;) {
      const std::uint64_t word = next();
      const auto low = static_cast<std::uint32_t>(word);
      std::uint64_t product = (word >> 32) * k;
      if (static_cast<std::uint32_t>(product) < k) {
        // Rare: the draw may be rejected, which takes the kept half next.
        spare_ = low;
        spareReady_ = true;
        product = rejectBelow(product, k);
        if (!take(static_cast<std::uint32_t>(product >> 32)) || !keptHalvesFirst()) return;
        continue;
      }
      if (!take(static_cast<std::uint32_t>(product >> 32))) {
        spare_ = low;
        spareReady_ = true;
        return;
      }
      product = std::uint64_t{low} * k;
      if (static_cast<std::uint32_t>(product) < k) {
        product = rejectBelow(product, k);
        if (!take(static_cast<std::uint32_t>(product >> 32)) || !keptHalvesFirst()) return;
        continue;
      }
      if (!take(static_cast<std::uint32_t>(product >> 32))) return;
    }
  }

 private:
  // Lemire's rejection, for a product whose low half fell below k: drawn again while it lies
  // below 2^32 mod k.
  std::uint64_t rejectBelow(std::uint64_t product, std::uint32_t k) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(-k) % k;
    while (static_cast<std::uint32_t>(product) < threshold) product = std::uint64_t{next32()} * k;
    return product;
  }

  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t state_[4];
  std::uint32_t spare_ = 0;
  bool spareReady_ = false;
};

}  // namespace qelta
