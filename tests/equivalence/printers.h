// Readable failure messages for the classification records.
#pragma once

#include <ostream>

#include "equivalence/classification.h"

namespace qelta {

// GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the types they print; a failed comparison then shows a class by name and the counts
// by field.
inline void PrintTo(EquivalenceClass value, std::ostream* out) {
  // Indexed by the enumerator's integer value, so the order must follow EquivalenceClass.
  static constexpr const char* kNames[] = {"NotEquivalent", "A", "B", "C", "D", "E"};
  *out << kNames[static_cast<int>(value)];
}

inline void PrintTo(const PairCounts& counts, std::ostream* out) {
  *out << "{identicalKnown " << counts.identicalKnown << ", compatible " << counts.compatible
       << ", missingInOtherOnly " << counts.missingInOtherOnly << ", missingInBoth "
       << counts.missingInBoth << "}";
}

inline void PrintTo(const PairClassification& pair, std::ostream* out) {
  PrintTo(pair.equivalenceClass, out);
  *out << (pair.sameNode ? " *" : "") << (pair.noInformativeData ? " !" : "");
}

}  // namespace qelta
