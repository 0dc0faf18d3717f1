// Settling the declared types from the last range back.
#include "formats/type_ranges.h"

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <set>
#include <tuple>

namespace qelta {

namespace {

// The next character at or after `at` that no later range has settled: a chain of settled
// characters is passed over at once, and shortened on the way.
int nextOpen(std::vector<int>& next, int at) {
  int root = at;
  while (next[static_cast<std::size_t>(root)] != root) root = next[static_cast<std::size_t>(root)];
  while (next[static_cast<std::size_t>(at)] != root) {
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
  const auto count = static_cast<std::size_t>(characterCount > 0 ? characterCount : 0);
  std::vector<CharacterType> types(count, fallback);
  // next[j] == j while character j is open; next[count] stands past the end.
  std::vector<int> next(count + 1);
  std::iota(next.begin(), next.end(), 0);
  std::size_t open = count;
  // A stepped range met again earlier in the list can settle nothing more.
  std::set<std::tuple<int, int, int>> steppedSeen;
  for (auto range = ranges_.rbegin(); range != ranges_.rend() && open > 0; ++range) {
    const int first = range->first < 0 ? 0 : range->first;
    const int last = range->last >= characterCount ? characterCount - 1 : range->last;
    if (first > last) continue;
    const auto settle = [&](int j) {
      types[static_cast<std::size_t>(j)] = range->type;
      next[static_cast<std::size_t>(j)] = j + 1;
      --open;
    };
    if (range->step <= 1) {
      for (int j = nextOpen(next, first); j <= last; j = nextOpen(next, j)) settle(j);
      continue;
    }
    if (!steppedSeen.emplace(first, last, range->step).second) continue;
    for (std::int64_t j = first; j <= last; j += range->step) {
      const auto at = static_cast<int>(j);
      if (next[static_cast<std::size_t>(at)] == at) settle(at);
    }
  }
  return types;
}

}  // namespace qelta
