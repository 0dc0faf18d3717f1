// Benchmarks of reading data files: a full 99 x 600 matrix, and a file whose lines run to
// 10 MB (a long title and a long taxon name).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/dialogue.h"
#include "bench_support.h"
#include "matrix/analysis_context.h"
#include "matrix/reader.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"

namespace {

using namespace qelta;
using qelta::bench::kLegacyCharacters;
using qelta::bench::kLegacyTaxa;

// Writes generated data files to the temporary folder and times reading them back through the
// counts, the completeness check and the matrix itself. Each benchmark builds its bytes, saves
// them here under its own tag and hands the path to readWholeFile, which deletes the file when its
// loop ends. The process id and the tag keep files of parallel runs and of different benchmarks
// apart. Binary mode keeps the "\r\n" line ends exactly as generated.
std::string writeFile(const std::string& tag, const std::string& bytes) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("qelta_reader_bench_" + std::to_string(::getpid()) + "_" + tag + ".txt");
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

// Takes over the file at the path: it is removed after the last pass, so a path serves for one
// call only. Console and context are rebuilt in each pass, which puts their setup inside the
// measured time.
void readWholeFile(benchmark::State& state, const std::string& path) {
  qelta::testing::FixedClock clock;
  for (auto _ : state) {
    // The matrix holds a "2": the multistate question is answered once per reading.
    qelta::testing::ScriptedConsole console({"2"}, qelta::testing::Shown::Dropped);
    auto context = std::make_unique<AnalysisContext>(console, clock);
    context->dataFile.open(path);
    readCounts(*context);
    benchmark::DoNotOptimize(firstIncompleteTaxon(*context));
    context->reportFile.openInMemory();
    DialogueQuestions questions(*context);
    benchmark::DoNotOptimize(readMatrix(*context, questions));
  }
  std::filesystem::remove(path);
}

void BM_ReadFullMatrix(benchmark::State& state) {
  std::string bytes = "99 600 full store\r\n";
  for (int taxon = 1; taxon <= kLegacyTaxa; ++taxon) {
    bytes += "Taxon";
    bytes += std::to_string(taxon);
    bytes += ' ';
    for (int j = 1; j <= kLegacyCharacters; ++j) {
      // States run from 0 to 5 in a pattern set by the taxon: taxon 1 reads 1, 2, 3, 4, 5, 0 and
      // repeats, while taxon 6 is all 0. The space after every tenth state splits a row into 60
      // groups.
      bytes += static_cast<char>('0' + (taxon * j) % 6);
      if (j % 10 == 0) bytes += ' ';
    }
    bytes += "\r\n";
  }
  readWholeFile(state, writeFile("full", bytes));
}
BENCHMARK(BM_ReadFullMatrix)->Unit(benchmark::kMillisecond);

void BM_ReadTenMegabyteLines(benchmark::State& state) {
  // The same 10,485,760 letters serve as title and as taxon name, so the file is about 21 MB
  // although its matrix is a single taxon with 3 characters.
  const std::string line(10 * 1024 * 1024, 'x');
  std::string bytes = "1 3 ";
  bytes += line;
  bytes += "\r\n";
  bytes += line;
  bytes += " 010\r\n";
  readWholeFile(state, writeFile("long", bytes));
}
BENCHMARK(BM_ReadTenMegabyteLines)->Unit(benchmark::kMillisecond);

}  // namespace
