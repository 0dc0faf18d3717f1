// What the break key says of the report when it ends a run, kept in step with the run: nothing
// written yet, an earlier report left as it was, a report that went straight to its target and
// is cut short, or a report already in place.
#pragma once

#include <string>

#include "console/break_key.h"

namespace qelta {

enum class ReportAtBreak {
  NoneWritten,  // no report named yet, or a new name: nothing is left under it
  LeftAsItWas,  // the name held a file, which the unfinished report does not replace
  Incomplete,   // written straight to a device, a FIFO or the standard output
  Written,      // in place under its name; only later outputs may be missing
};

// "Run broken off: ..." for `report` in `state`.
std::string brokenOffText(ReportAtBreak state, const std::string& report);

// Sets the break key's message to `prefix`, the text for `report` in `state`, and a line end.
void tellOnBreak(BreakMessageStream stream, const std::string& prefix, ReportAtBreak state,
                 const std::string& report = {});

}  // namespace qelta
