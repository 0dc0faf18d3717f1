// What the benchmarks share beyond the test-support fakes: the sizes they measure at.
#pragma once

namespace qelta::bench {

// The largest matrix the fixed store of old held: the size below which nothing may get slower.
inline constexpr int kLegacyTaxa = 99;
inline constexpr int kLegacyCharacters = 600;

}  // namespace qelta::bench
