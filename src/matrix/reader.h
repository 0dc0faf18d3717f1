// The data file reader: the two counts, then the report head, the title, the taxon rows and,
// under mixed treatment, the list of ordered characters. The rows of a complete legacy file are
// read once, by the look ahead that checks them. A NEXUS or TNT matrix is read whole
// when the file is checked (formats/); readMatrix then writes its report head alike.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "matrix/character_matrix.h"

namespace qelta {

struct AnalysisContext;

// The blank and the tab: what ends a taxon's name and stands between its states, and what a
// typed answer is split at alike.
inline bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// The two things the reader may need from the user while it reads: the multistate treatment
// at the first cell of the third state, and a go-ahead after a message about the file. The
// dialogue asks them; the command line answers them from its options.
class ReaderQuestions {
 public:
  virtual ~ReaderQuestions() = default;
  // Nothing when no answer can be had: the run is abandoned.
  virtual std::optional<MultistateTreatment> askMultistateTreatment() = 0;
  // False when no go-ahead can be had: the run is abandoned.
  virtual bool waitForEnter() = 0;
  // The reader has put a warning on the console that needs no go-ahead; the dialogue shows it
  // there already.
  virtual void warned() {}
};

// Reads n and m; false when either is not a whole number.
bool readCounts(AnalysisContext& context);

// What reading ahead through the rows of a legacy file finds.
struct RowScan {
  // The first taxon whose row the end of the file cuts short, or 0.
  int incompleteTaxon = 0;
  // The first taxon whose row runs onto a line that looks like the next taxon's, or 0.
  int shortTaxon = 0;
  // At most one line about a row that may be short and one about a row that may be long.
  std::vector<std::string> warnings;
};

// Reads ahead from just after the counts, leaving the file where it was. For a complete file it
// also records in context.description whether the file declares ordering, and which
// characters, so that the treatment can be chosen before it is asked; and it keeps the rows it
// read (the cells in context.matrix, the names and title in context.description), so that
// readMatrix takes them from there instead of reading them again.
RowScan scanRows(AnalysisContext& context);
// scanRows for its first incomplete taxon alone.
int firstIncompleteTaxon(AnalysisContext& context);

// Writes the report head, fills the matrix, its types and the title and names of
// context.description, and asks the multistate question at the first "2". False when no
// answer could be had at a question or wait: the run is abandoned.
bool readMatrix(AnalysisContext& context, ReaderQuestions& questions);

}  // namespace qelta
