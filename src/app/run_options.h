// What a command line asks of a run: the two files, the answers to the dialogue's questions and
// the extra outputs. Parsed by command_line.cpp, read by the run sequence and the outputs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "matrix/character_matrix.h"
#include "matrix/matrix_description.h"
#include "matrix/run_records.h"

namespace qelta {

// The file name that stands for the standard output.
inline constexpr const char* kStandardOutputName = "-";

inline constexpr unsigned kMaxThreads = 1024;

struct RunOptions {
  std::string dataFileName;
  std::string reportFileName;
  // Replace an existing report instead of refusing it.
  bool force = false;
  // The answer to the multistate question; unset: mixed when the data file declares ordering,
  // else unordered.
  std::optional<MultistateTreatment> treatment;
  bool randomise = true;
  std::uint32_t replicates = kDefaultReplicates;
  // Unset: taken from the clock and told on standard error.
  std::optional<std::uint64_t> seed;
  // Threads of the randomisation test, 0 for every core; the report is the same with any number.
  unsigned threads = 0;
  bool quiet = false;
  ReadOptions readOptions;
  // The taxa --keep names, by name or number, as given.
  std::vector<std::string> keep;
  // The arguments the options were read from, as given, for the report.
  std::vector<std::string> arguments;
  // Empty: no JSON; "-": the standard output.
  std::string jsonFileName;
  // Empty: no picture; "-": the standard output.
  std::string plotFileName;
  // The matrix without the taxa that safe taxonomic reduction deletes, and the table of those
  // taxa. Empty: not written; "-": the standard output.
  std::string reducedFileName;
  std::string deletionsFileName;
  // The trees found for the reduced matrix, and the outputs of putting the deleted taxa back on
  // them: the trees, in the format they came in, and the table of placements.
  std::string treesFileName;
  std::string reinsertedFileName;
  std::string placementsFileName;
  bool reinsertBesideSeniors = false;  // --reinsert senior; else exact
  std::uint32_t maxTrees = 10000;
  // Non-empty: every output not named by its own option is named from it (outputs.h).
  std::string prefix;
  // The options given, each by its last name in the table ("--help", "--seed"), for the
  // warnings about options that change nothing.
  std::vector<std::string> givenOptions;
};

}  // namespace qelta
