// The words of the break key's message.
#include "app/break_message.h"

#include "app/run_options.h"

namespace qelta {

// For example, the state Incomplete with the report "out.txt" gives "Run broken off: the report
// out.txt is incomplete".
std::string brokenOffText(ReportAtBreak state, const std::string& report) {
  const std::string start = "Run broken off: ";
  const std::string named =
      report == kStandardOutputName ? "the report on the standard output" : "the report " + report;
  // NoneWritten leaves the switch for the closing return, which does not use the report's name.
  switch (state) {
    case ReportAtBreak::NoneWritten:
      break;
    case ReportAtBreak::LeftAsItWas:
      return start + report + " left as it was";
    case ReportAtBreak::Incomplete:
      return start + named + " is incomplete";
    case ReportAtBreak::Written:
      return start + named + " is written whole";
  }
  return start + "no report written";
}

// Replaces the whole message, so it has to be called again whenever the report's state changes.
// With NoneWritten the name may be left out.
void tellOnBreak(BreakMessageStream stream, const std::string& prefix, ReportAtBreak state,
                 const std::string& report) {
  setBreakMessage(stream, prefix + brokenOffText(state, report) + "\n");
}

}  // namespace qelta
