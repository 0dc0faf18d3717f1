// How a run meets its user: the dialogue on the console, or the command line. The run sequence
// calls the same phases either way and asks its entry for everything the two do differently.
#pragma once

#include <optional>
#include <string>

namespace qelta {

struct AnalysisContext;

class RunEntry {
 public:
  virtual ~RunEntry() = default;
  // Opens the data file, reads its counts and creates the report; an exit status when the run
  // cannot go on.
  virtual std::optional<int> openFiles(AnalysisContext& context) = 0;
  // Reads the matrix, answering the reader's questions; false when the run is abandoned.
  virtual bool readMatrix(AnalysisContext& context) = 0;
  // Once the matrix is read: the taxa to be kept from deletion, into context.run.keptTaxa; an
  // exit status when one of them is not in the matrix.
  virtual std::optional<int> takeKeptTaxa(AnalysisContext&) { return std::nullopt; }
  // True when an output needs the matrix as read after the recoding has changed it.
  virtual bool keepsMatrixAsRead() const = 0;
  // Sets the randomisation answer; false when the run is abandoned.
  virtual bool answerRandomisationQuestion(AnalysisContext& context) = 0;
  // Runs the randomisation test, showing its progress.
  virtual void testByRandomisation(AnalysisContext& context) = 0;
  // The run cannot go on (the data file could not be read whole, memory ran out: `why` says
  // so): tells it and gives the exit status.
  virtual int runFailed(AnalysisContext& context, const std::string& why) = 0;
  // The report could not be written whole: tells so and gives the exit status.
  virtual int reportFailed(AnalysisContext& context) = 0;
  // The report is complete but not yet in place: the last outputs, putting the report in place
  // (or leaving the old one when something failed), and the exit status.
  virtual int finish(AnalysisContext& context) = 0;
};

}  // namespace qelta
