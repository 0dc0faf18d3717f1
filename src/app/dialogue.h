// The console dialogue: the banner, the file name dialogues and the two questions. A dialogue
// returns false when standard input has ended before it got its answer; it has then told the
// user, and the run is abandoned.
#pragma once

#include <optional>
#include <string>

#include "app/break_message.h"
#include "matrix/character_matrix.h"
#include "matrix/reader.h"

namespace qelta {

struct AnalysisContext;

// What the break key is to say of the report from now on, on the console's stream.
void tellOnBreak(AnalysisContext& context, ReportAtBreak state);

void showBanner(AnalysisContext& context);
void clearPromptArea(AnalysisContext& context);

// Asks for data file names until one opens, its counts are usable and its rows are complete.
bool openDataFile(AnalysisContext& context);
// Asks for report file names until one is created (or replaced after the user agrees).
bool createReportFile(AnalysisContext& context);
// The multistate question: 1, 2 or 3, or nothing when input ended.
std::optional<MultistateTreatment> askMultistateTreatment(AnalysisContext& context);
bool askRandomisationTest(AnalysisContext& context);
// Waits until the user enters a line (after an error message about the data file).
bool waitForEnter(AnalysisContext& context);
// The end of a completed run on the console: the closing line and where the report went.
void showRunFinished(AnalysisContext& context);

// The reader's questions, put to the user through the dialogue.
class DialogueQuestions final : public ReaderQuestions {
 public:
  explicit DialogueQuestions(AnalysisContext& context) : context_(context) {}
  std::optional<MultistateTreatment> askMultistateTreatment() override {
    return qelta::askMultistateTreatment(context_);
  }
  bool waitForEnter() override { return qelta::waitForEnter(context_); }

 private:
  AnalysisContext& context_;
};

}  // namespace qelta
