// Benchmark of reading a NEXUS file of the old legacy size, 99 taxa by 600 characters, written
// as the programs that export NEXUS write it: interleaved in blocks of 100 characters, with
// comments between the blocks and inside rows, quoted names, polymorphisms and gaps.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_support.h"
#include "formats/data_file_check.h"
#include "matrix/analysis_context.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"

namespace {

using namespace qelta;
using qelta::bench::kLegacyCharacters;
using qelta::bench::kLegacyTaxa;

// Builds one NEXUS text in memory, saves it to a temporary file and times opening and checking
// that file. Each timed pass starts with a fresh context, so nothing parsed earlier is reused, and
// its construction counts towards the time. The text comes from plain arithmetic on taxon and
// character numbers, so each run reads the same bytes.
constexpr int kBlockWidth = 100;

std::string interleavedNexus() {
  std::string bytes =
      "#NEXUS\n[Interleaved test matrix]\nBEGIN TAXA;\n  DIMENSIONS NTAX=" +
      std::to_string(kLegacyTaxa) +
      ";\nEND;\nBEGIN CHARACTERS;\n  DIMENSIONS NCHAR=" + std::to_string(kLegacyCharacters) +
      ";\n  FORMAT DATATYPE=STANDARD SYMBOLS=\"0 1 2 3 4 5 6 7 8 9\" MISSING=? GAP=- "
      "INTERLEAVE;\n  MATRIX\n";
  // The inner loop does not clamp the last block, so kBlockWidth must divide kLegacyCharacters;
  // otherwise the rows would run past NCHAR.
  for (int from = 0; from < kLegacyCharacters; from += kBlockWidth) {
    bytes += "[characters " + std::to_string(from + 1) + " to " +
             std::to_string(from + kBlockWidth) + "]\n";
    for (int taxon = 1; taxon <= kLegacyTaxa; ++taxon) {
      bytes += "'Taxon number " + std::to_string(taxon) + "'  ";
      for (int j = from; j < from + kBlockWidth; ++j) {
        // Spreads the 23 picks over the cells without a random generator. For taxon 1, j = 0 gives
        // 7, written "7"; j = 3 gives 46 % 23 = 0, the polymorphism "(01)", four bytes but one
        // cell; j = 19 gives 254 % 23 = 1, a gap.
        const int pick = (taxon * 7 + j * 13) % 23;
        if (pick == 0) {
          bytes += "(01)";
        } else if (pick == 1) {
          bytes += '-';
        } else if (pick == 2) {
          bytes += '?';
        } else {
          bytes += static_cast<char>('0' + pick % 10);
        }
        if (j % 50 == 49) bytes += "[mid-row]";
      }
      bytes += '\n';
    }
    bytes += '\n';
  }
  // The strides of 3 start at 1, 2 and 3, so each character is typed exactly once: 200 ordered,
  // 400 unordered. The literal 600 has to follow kLegacyCharacters.
  bytes +=
      "  ;\nEND;\nBEGIN ASSUMPTIONS;\n  TYPESET * UNTITLED = ord: 1-600\\3, unord: 2-600\\3 "
      "3-600\\3;\nEND;\n";
  return bytes;
}

void BM_ReadInterleavedNexus(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("qelta_formats_bench_" + std::to_string(::getpid()) + ".nex");
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the first timed pass opens it.
  std::ofstream(path, std::ios::binary) << interleavedNexus();
  qelta::testing::FixedClock clock;
  qelta::testing::ScriptedConsole console({}, qelta::testing::Shown::Dropped);
  for (auto _ : state) {
    auto context = std::make_unique<AnalysisContext>(console, clock);
    context->dataFile.open(path.string());
    const auto refusal = checkDataFile(*context);
    if (refusal) state.SkipWithError(refusal->c_str());
    benchmark::DoNotOptimize(context->matrix.row(1));
  }
  state.counters["cells"] = static_cast<double>(kLegacyTaxa) * kLegacyCharacters;
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadInterleavedNexus)->Unit(benchmark::kMillisecond);

}  // namespace
