// The embedded run: every golden data file gives the command line's report and outputs, the
// cells of a table give the results of the same data in a file, refusals are told in the
// outcome, and a progress that throws cancels the run and leaves no file behind.
#include "app/library_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line_runs.h"
#include "app/golden_commands.h"
#include "support/fixed_clock.h"
#include "support/in_temp_dir.h"

namespace qelta {
namespace {

namespace fs = std::filesystem;

using testing::goldenDir;
using testing::readWholeFile;

// Runs the analysis as an embedding program would, through a request and an outcome held in
// memory, and checks the outcome against another way of getting the same results. The command
// line's files serve as the measure for the golden data, and a data file as the measure for a
// table of cells. Refusals are expected as an error text in the outcome, while an exception thrown
// by the progress callback is expected to pass through the call to its caller. The tests work in a
// temporary folder, so that files left behind can be looked for.
class LibraryRunTest : public testing::InTempDir {
 protected:
  LibraryOutcome run(const LibraryRequest& request, const ReplicateProgress& progress = {}) {
    testing::FixedClock clock;
    return runLibraryAnalysis(request, clock, progress);
  }
};

TEST_F(LibraryRunTest, EveryGoldenDataFileGivesTheCommandLinesReportAndOutputs) {
  for (const auto& entry : fs::directory_iterator(goldenDir())) {
    SCOPED_TRACE(entry.path().filename().string());
    // One folder serves all the entries, so from the second on the command runs with --force over
    // the files the entry before left there.
    write("data.txt", readWholeFile(entry.path() / "data.txt"));
    std::string errors;
    testing::runCommandLine({"--seed", "7", "--replicates", "20", "--json", "out.json", "--plot",
                             "out.svg", "--reduced", "reduced.txt", "--quiet", "--force"},
                            "data.txt", errors);
    // The request must ask for what the options above ask for. Another seed or number of
    // replicates would give other results, and the reports could not be compared whole.
    LibraryRequest request;
    request.dataFileName = "data.txt";
    request.seed = 7;
    request.replicates = 20;
    request.plot = true;
    request.reducedMatrix = true;
    const LibraryOutcome outcome = run(request);
    ASSERT_TRUE(outcome.completed) << outcome.error;
    // The reports differ only in the line that tells how the run was started.
    std::string report = read("report.txt");
    const std::size_t started = report.find("Started: qelta3 ");
    // Without this check a missing line would make replace throw instead of failing the test with
    // its entry named.
    ASSERT_NE(started, std::string::npos);
    report.replace(started, report.find("\r\n", started) - started,
                   "Started: a program that embeds qelta3");
    EXPECT_EQ(outcome.report, report);
    // So does the JSON, in its facts of the run.
    const auto withoutRun = [](std::string json) {
      // The line break and two blanks match the key only at the top level. Since "run" is the last
      // key, the cut keeps the results before it; a text without the key is compared whole.
      const std::size_t run = json.find("\n  \"run\": ");
      return run == std::string::npos ? json : json.substr(0, run);
    };
    EXPECT_EQ(withoutRun(outcome.json), withoutRun(read("out.json")));
    // The facts of the run were cut off for the comparison, so how it was started is checked
    // separately.
    EXPECT_NE(outcome.json.find("\"started\":\"a program that embeds qelta3\""), std::string::npos);
    EXPECT_EQ(outcome.plot, read("out.svg"));
    EXPECT_EQ(outcome.reducedMatrix, read("reduced.txt"));
    std::string told;
    // The outcome holds bare messages; the program's name and the line end are what the command
    // line adds on standard error.
    for (const std::string& message : outcome.messages) told += "qelta3: " + message + "\n";
    EXPECT_EQ(told, errors);
  }
}

TEST_F(LibraryRunTest, CellsGiveTheResultsOfTheSameDataInAFile) {
  write("data.nex",
        "#NEXUS\nBEGIN DATA;\n  DIMENSIONS NTAX=4 NCHAR=3;\n  FORMAT GAP=-;\n"
        "  MATRIX\n  A 01(01)\n  'B c' 01{12}\n  C ?-1\n  D 021\n  ;\nEND;\n");
  LibraryRequest fromFile;
  fromFile.dataFileName = "data.nex";
  fromFile.shownName = "m";
  fromFile.seed = 3;
  fromFile.startedBy = "str_analysis(m)";
  // The copy keeps the shown name, the seed and the text of how the run was started, so that the
  // reports and the JSON can be equal to the last character.
  LibraryRequest fromCells = fromFile;
  // Three cells to a taxon, row by row. " 0/1" with its leading blank must be read like (01) in
  // the file, and "{1 2}" like {12}.
  fromCells.cells = CellTable{{"A", "B c", "C", "D"},
                              3,
                              {"0", "1", " 0/1", "0", "1", "{1 2}", "?", "-", "1", "0", "2", "1"},
                              ""};
  fromCells.cellsFileName = "cells.nex";
  const LibraryOutcome file = run(fromFile);
  const LibraryOutcome cells = run(fromCells);
  ASSERT_TRUE(file.completed) << file.error;
  ASSERT_TRUE(cells.completed) << cells.error;
  EXPECT_EQ(cells.report, file.report);
  EXPECT_NE(cells.report.find("\r\nStarted: str_analysis(m)\r\n"), std::string::npos);
  EXPECT_EQ(cells.json, file.json);
  // A run on cells is given a file name to work with, and nothing may remain under it afterwards.
  EXPECT_FALSE(fs::exists("cells.nex"));
}

TEST_F(LibraryRunTest, RefusalsAreToldInTheOutcome) {
  write("bad.txt", "x y\n");
  // The messages name the file as "shown", the name the caller gave, and not the path that was
  // opened. The last case has cells instead of a file and is told by taxon and character.
  const struct {
    const char* dataFile;
    std::optional<CellTable> cells;
    const char* error;
  } cases[] = {
      {"none.txt", std::nullopt, "File shown does not exist"},
      {".", std::nullopt, "File shown is not a regular file"},
      {"bad.txt", std::nullopt,
       "Error in Input file shown - numbers of taxa and characters expected"},
      {"", CellTable{{"A"}, 1, {"x"}, ""},
       "taxon \"A\", character 1: \"x\" is not a state (0 to 9, A to V), \"?\", \"-\" or a set "
       "of states such as \"0/1\", \"(01)\" or \"{01}\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    LibraryRequest request;
    request.dataFileName = c.dataFile;
    request.cells = c.cells;
    request.cellsFileName = "cells.nex";
    request.shownName = "shown";
    const LibraryOutcome outcome = run(request);
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.report, "");
  }
}

TEST_F(LibraryRunTest, KeepsTheTaxaAskedForAndRefusesANameOfNone) {
  write("data.txt", readWholeFile(goldenDir() / "unordered_with_test" / "data.txt"));
  LibraryRequest request;
  request.dataFileName = "data.txt";
  request.randomise = false;
  // A taxon can be kept by its name or by its number, and one list may mix the two.
  request.keep = {"Beta", "8"};
  const LibraryOutcome kept = run(request);
  ASSERT_TRUE(kept.completed) << kept.error;
  // Alpha goes in Beta's place; Eta stays.
  EXPECT_NE(kept.json.find("\"deletions\": [{\"taxon\":2,\"name\":\"Alpha\",\"class\":\"B\","
                           "\"retained\":3,"),
            std::string::npos)
      << kept.json;
  // A name followed directly by a class is how an entry of the deletions looks, so Eta must not
  // occur in that form.
  EXPECT_EQ(kept.json.find("\"name\":\"Eta\",\"class\""), std::string::npos);
  // Only the list of kept taxa changes, so the refusal can come from nothing but the unknown name.
  request.keep = {"Omega"};
  const LibraryOutcome refused = run(request);
  EXPECT_FALSE(refused.completed);
  EXPECT_EQ(refused.error, "keep: no taxon is named or numbered \"Omega\"");
}

TEST_F(LibraryRunTest, AProgressThatThrowsCancelsTheRunAndRemovesTheCellsFile) {
  struct Cancelled {};
  LibraryRequest request;
  request.cells = CellTable{{"A", "B", "C"}, 2, {"0", "?", "1", "1", "?", "0"}, ""};
  request.cellsFileName = "cells.nex";
  // The run must still have replicates to do when the fifth is told, or there would be nothing
  // left to cancel.
  request.replicates = kMaxReplicates;
  request.threads = 2;
  std::uint32_t told = 0;
  EXPECT_THROW(run(request,
                   [&](std::uint32_t finished) {
                     // Noted before the throw, so a call made after the cancellation would
                     // overwrite the 5 checked below.
                     told = finished;
                     if (finished == 5) throw Cancelled{};
                   }),
               Cancelled);
  EXPECT_EQ(told, 5U);
  EXPECT_FALSE(fs::exists("cells.nex"));
}

}  // namespace
}  // namespace qelta
