// The break key inside R: R owns Control-C and Escape, and the package looks at R's interrupt
// between the replicates of the randomisation test (glue.cpp). The engine's own look at the
// break key, made while it reads a data file, has nothing to find here.
#include "console/break_key.h"

namespace qelta {

void checkBreakKey() {}

}  // namespace qelta
