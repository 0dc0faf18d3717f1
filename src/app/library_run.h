// The way into a run for a program that embeds the engine, such as the R package: the answers
// given up front, the data from a file or from a table of cells, and everything the run writes
// kept in memory (the report, the JSON results, the picture, the reduced matrix, the messages).
// Nothing is shown on a console, nothing read from one, and the process is never ended: the
// outcome tells what went wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/cell_table.h"
#include "matrix/character_matrix.h"
#include "matrix/matrix_description.h"
#include "matrix/run_records.h"
#include "missing/randomisation.h"
#include "platform/clock.h"

namespace qelta {

struct LibraryRequest {
  // The data file read, in any format; not used when `cells` is given.
  std::string dataFileName;
  // The matrix as cells, written as a NEXUS file to `cellsFileName` for the reader (and
  // removed afterwards, whatever happens).
  std::optional<CellTable> cells;
  std::string cellsFileName;
  // The name the report, the messages, the JSON and the picture give the data; empty: the
  // data file's name.
  std::string shownName;
  // How the run was started, as the report's closing section tells it (the caller's call, say);
  // empty: by a program that embeds the engine.
  std::string startedBy;
  // Unset: mixed when the data declare ordering, else unordered, as on the command line.
  std::optional<MultistateTreatment> treatment;
  bool randomise = true;
  std::uint32_t replicates = kDefaultReplicates;
  // Unset: taken from the clock.
  std::optional<std::uint64_t> seed;
  // 0: every core.
  unsigned threads = 0;
  ReadOptions readOptions;
  // The taxa kept from deletion, by name or number (see app/kept_taxa.h).
  std::vector<std::string> keep;
  bool plot = false;
  bool reducedMatrix = false;
};

struct LibraryOutcome {
  // False when the data were refused or the run could not be completed: `error` tells why, in
  // the words of the command line's messages.
  bool completed = false;
  std::string error;
  // What the run told about the data while going on with them, one line each.
  std::vector<std::string> messages;
  std::string report;
  // Empty when the tables of equivalents were too large to keep; `outputRefusal` tells so, and
  // the reduced matrix is not made either.
  std::string json;
  std::string outputRefusal;
  // When asked for: the SVG, and the matrix as read without the deleted taxa in the data's
  // format (empty, with `outputRefusal` set, when a cell cannot be written in that format).
  std::string plot;
  std::string reducedMatrix;
};

// Runs the whole analysis. `progress` is told of the replicates of the randomisation test on
// the calling thread and may cancel the run by throwing: the exception passes on to the caller,
// and the cells' file is removed all the same.
LibraryOutcome runLibraryAnalysis(const LibraryRequest& request, Clock& clock,
                                  const ReplicateProgress& progress);

}  // namespace qelta
