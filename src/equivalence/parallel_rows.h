// Rows worked out on several threads and taken in their order on the calling thread: the table
// reads the same whatever the number of threads, and only a window of finished rows waits in
// memory at any time.
#pragma once

#include <functional>
#include <string>

#include "matrix/run_records.h"

namespace qelta {

// A row of the table and, when asked for, its text in the report.
struct MadeRow {
  EquivalenceRow row;
  std::string text;
};

// make(row, worker, out) fills `out` with row `row`; `worker` (0 .. threads - 1) names the
// thread, so that each may keep work space of its own. take(out) then gets the rows 1..count
// in ascending order on the calling thread. An exception thrown by make stops the work and is
// thrown again here; one thrown by take as well, once the workers have stopped.
using MakeRow = std::function<void(int row, unsigned worker, MadeRow& out)>;
using TakeRow = std::function<void(MadeRow& row)>;
void makeRowsInOrder(int count, unsigned threads, const MakeRow& make, const TakeRow& take);

}  // namespace qelta
