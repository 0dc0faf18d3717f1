// qelta3: Safe Taxonomic Reduction and missing-entry analysis of a cladistic data matrix.
// Without arguments the run is a dialogue on the console; with them, a command-line run.
#include <iostream>

#include "app/run.h"
#include "console/standard_console.h"

int main(int argc, char** argv) {
  qelta::SystemClock clock;
  if (argc <= 1) {
    auto console = qelta::makeStandardConsole();
    return qelta::runAnalysis(*console, clock);
  }
  return qelta::runCommandLine({argv + 1, argv + argc}, clock, std::cout, std::cerr);
}
