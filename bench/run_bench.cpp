// Whole runs at the limits: a 99 x 600 data file with half its cells missing, read, analysed,
// recoded and reported, with and without the randomisation test. The console answers from a
// script and shows nothing; the files live in a private temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/run.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"

namespace {

using namespace qelta;

// A matrix of 99 taxa that share a pattern of states 0 to 5 with some noise, half the cells "?".
std::string largestDataFile() {
  std::mt19937 random(600);
  std::uniform_int_distribution<int> state(0, 5);
  std::bernoulli_distribution missing(0.5);
  std::bernoulli_distribution noise(0.2);
  std::string pattern;
  for (std::size_t c = 0; c < 600; ++c) pattern += static_cast<char>('0' + state(random));
  std::string text = "99 600 Largest matrix\r\n";
  for (int t = 1; t <= 99; ++t) {
    text += "Taxon" + std::to_string(t) + " ";
    for (std::size_t c = 0; c < 600; ++c) {
      if (missing(random)) {
        text += '?';
      } else {
        text += noise(random) ? static_cast<char>('0' + state(random)) : pattern[c];
      }
    }
    text += "\r\n";
  }
  return text;
}

void wholeRun(benchmark::State& state, const char* randomisationAnswer) {
  const auto folder = std::filesystem::temp_directory_path() / "qelta-run-bench";
  std::filesystem::create_directories(folder);
  const std::string data = (folder / "data.txt").string();
  const std::string report = (folder / "report.txt").string();
  std::ofstream(data, std::ios::binary) << largestDataFile();
  qelta::testing::FixedClock clock;
  for (auto _ : state) {
    std::filesystem::remove(report);
    qelta::testing::ScriptedConsole console({data, report, "1", randomisationAnswer},
                                            qelta::testing::Shown::Dropped);
    console.setRedrawsInPlace(true);
    if (runAnalysis(console, clock) != kExitCompleted) state.SkipWithError("run failed");
  }
  std::filesystem::remove_all(folder);
}

void wholeRunWithoutTest(benchmark::State& state) {
  wholeRun(state, "n");
}
void wholeRunWithTest(benchmark::State& state) {
  wholeRun(state, "y");
}

BENCHMARK(wholeRunWithoutTest)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeRunWithTest)->Unit(benchmark::kMillisecond);

}  // namespace
