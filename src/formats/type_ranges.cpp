// Settling the declared types from the last range back.
#include "formats/type_ranges.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>

namespace qelta {

namespace {

// Steps up to this one keep their own chain of open characters, so that a list of stepped
// ranges costs time with the characters, not with the ranges times the characters; a longer
// step reaches so few characters that they are simply walked.
constexpr int kLongestChainedStep = 64;

// The next character at or after `at`, counting by the chain's step, that the chain holds open:
// a run of closed ones is passed over at once, and shortened on the way. A place at or past
// `count` is the end.
int nextOpen(std::vector<int>& next, int at, int count) {
  int root = at;
  while (root < count && next[static_cast<std::size_t>(root)] != root) {
    root = next[static_cast<std::size_t>(root)];
  }
  while (at < count && next[static_cast<std::size_t>(at)] != root) {
    const int following = next[static_cast<std::size_t>(at)];
    next[static_cast<std::size_t>(at)] = root;
    at = following;
  }
  return root;
}

}  // namespace

void TypeRanges::add(const TypeRange& range, int characterCount) {
  if (range.first == 0 && range.last >= characterCount - 1 && range.step == 1) ranges_.clear();
  ranges_.push_back(range);
}

std::vector<CharacterType> TypeRanges::resolve(int characterCount, CharacterType fallback) const {
  const int count = characterCount > 0 ? characterCount : 0;
  std::vector<CharacterType> types(static_cast<std::size_t>(count), fallback);
  std::vector<bool> settled(static_cast<std::size_t>(count), false);
  // chains[s][j] == j while character j is open to ranges of step s.
  std::vector<std::vector<int>> chains(kLongestChainedStep + 1);
  std::size_t open = static_cast<std::size_t>(count);
  for (auto range = ranges_.rbegin(); range != ranges_.rend() && open > 0; ++range) {
    const int first = std::max(range->first, 0);
    const int last = std::min(range->last, count - 1);
    const int step = std::max(range->step, 1);
    if (first > last) continue;
    const auto settle = [&](int j) {
      if (settled[static_cast<std::size_t>(j)]) return;
      settled[static_cast<std::size_t>(j)] = true;
      types[static_cast<std::size_t>(j)] = range->type;
      --open;
    };
    if (step > kLongestChainedStep) {
      for (std::int64_t j = first; j <= last; j += step) settle(static_cast<int>(j));
      continue;
    }
    std::vector<int>& chain = chains[static_cast<std::size_t>(step)];
    if (chain.empty()) {
      chain.resize(static_cast<std::size_t>(count));
      std::iota(chain.begin(), chain.end(), 0);
    }
    for (int j = nextOpen(chain, first, count); j <= last; j = nextOpen(chain, j, count)) {
      settle(j);
      // Whatever settled it, no later range of this step needs to look at it again.
      chain[static_cast<std::size_t>(j)] = j + step;
    }
  }
  return types;
}

}  // namespace qelta
