// The dialogue's view of the randomisation test: "Testing by randomisation " in the prompt area
// and the number of replicates finished beside it in the counter area.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace qelta {

class ReplicateCounter {
 public:
  // Writes the heading at once.
  ReplicateCounter(Console& console, std::uint32_t replicates);

  // Called with 1, 2, ... up to the number of replicates, in order.
  void operator()(std::uint32_t finished);

 private:
  Console& console_;
  std::uint32_t replicates_;
  bool redraws_;
  std::uint32_t milestone_ = 100;
};

}  // namespace qelta
