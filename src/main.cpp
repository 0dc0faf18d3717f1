// qelta3: Safe Taxonomic Reduction and missing-entry analysis of a cladistic data matrix.
#include "app/run.h"
#include "console/standard_console.h"

int main() {
  auto console = qelta::makeStandardConsole();
  qelta::SystemClock clock;
  return qelta::runAnalysis(*console, clock);
}
