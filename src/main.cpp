// qelta3: Safe Taxonomic Reduction and missing-entry analysis of a cladistic data matrix.
// Without arguments the run is a dialogue on the console; with them, a command-line run.
#include <iostream>

#include "app/run.h"
#include "console/standard_console.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  qelta::prepareStandardStreams();
  qelta::SystemClock clock;
  const std::vector<std::string> arguments = qelta::commandLineArguments(argc, argv);
  if (arguments.empty()) {
    auto console = qelta::makeStandardConsole();
    return qelta::runAnalysis(*console, clock);
  }
  return qelta::runCommandLine(arguments, clock, std::cout, std::cerr);
}
