// The replicate counter on both console faces.
#include "app/replicate_counter.h"

#include <charconv>
#include <string_view>

namespace qelta {

namespace {

void showNumber(Console& console, std::uint32_t number, bool separate) {
  char digits[16];
  char* end = digits;
  if (separate) *end++ = ' ';
  end = std::to_chars(end, digits + sizeof digits, number).ptr;
  console.write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

ReplicateCounter::ReplicateCounter(Console& console, std::uint32_t replicates)
    : console_(console), replicates_(replicates), redraws_(console.redrawsInPlace()) {
  // A console that only appends would show every number run together: it gets one line of
  // milestones instead, in the same region, at most a dozen or so however many replicates.
  while (replicates_ / milestone_ > 10) milestone_ *= 10;
  console_.openRegion(kPromptArea);
  console_.write("Testing by randomisation ");
  console_.endLine();
  if (!redraws_) console_.openRegion(kCounterArea);
}

void ReplicateCounter::operator()(std::uint32_t finished) {
  if (redraws_) {
    console_.openRegion(kCounterArea);
    showNumber(console_, finished, false);
  } else if (finished % milestone_ == 0 || finished == replicates_) {
    showNumber(console_, finished, finished > milestone_);
  }
}

}  // namespace qelta
