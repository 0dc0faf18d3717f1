// The extra outputs of a finished run: outputs built on the tables of equivalents are refused,
// and nothing is left under their names, when a table was too large to keep; nothing is put in
// place before every output is whole.
#include "app/outputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/context_fixture.h"
#include "support/in_temp_dir.h"

namespace qelta {
namespace {

// Takes the extra outputs through their three steps in order: claim tests whether the names can be
// used, write makes the contents, and commit puts them under their names. The tests stop at
// different steps and look at what the folder holds there. A failure in the first or second step
// must leave nothing under the requested names.
class OutputsTest : public testing::InTempDir {};

TEST_F(OutputsTest, TablesTooLargeToKeepRefuseTheOutputsBuiltOnThem) {
  auto fixture = testing::ContextFixture::withRows({"01", "0?"});
  AnalysisContext& context = fixture->context();
  // Set by hand, so that the refusal can be tested without a matrix large enough to cause it.
  context.equivalenceTablesCut = true;
  RunOptions options;
  options.jsonFileName = "out.json";
  options.reducedFileName = "reduced.txt";
  options.deletionsFileName = "deletions.tsv";
  std::ostringstream errors;
  RequestedOutputs outputs(options);
  std::string failed;
  std::string why;
  ASSERT_TRUE(outputs.claim(failed, why)) << why;
  // The claim went well, so the refusal belongs to write. It goes on after the first refused
  // output and tells of each of the three.
  EXPECT_FALSE(outputs.write(context, errors));
  EXPECT_EQ(errors.str(),
            "qelta3: out.json: the tables of equivalents are too large to keep - the file is not "
            "written\n"
            "qelta3: reduced.txt: the tables of equivalents are too large to keep - the file is "
            "not written\n"
            "qelta3: deletions.tsv: the tables of equivalents are too large to keep - the file "
            "is not written\n");
  for (const char* name : {"out.json", "reduced.txt", "deletions.tsv"}) {
    EXPECT_FALSE(std::filesystem::exists(name)) << name;
  }
}

TEST_F(OutputsTest, ClaimedOutputsTakeTheirNamesOnlyWhenCommitted) {
  auto fixture = testing::ContextFixture::withRows({"01", "0?"});
  AnalysisContext& context = fixture->context();
  // One name is already taken and the other is free, which covers both replacing a file and
  // creating one.
  write("out.json", "old json");
  RunOptions options;
  options.jsonFileName = "out.json";
  options.deletionsFileName = "deletions.tsv";
  options.quiet = true;
  RequestedOutputs outputs(options);
  std::string failed;
  std::string why;
  ASSERT_TRUE(outputs.claim(failed, why)) << why;
  std::ostringstream errors;
  ASSERT_TRUE(outputs.write(context, errors)) << errors.str();
  // Written but not yet committed: the old contents are still what a reader finds.
  EXPECT_EQ(read("out.json"), "old json");
  EXPECT_FALSE(std::filesystem::exists("deletions.tsv"));
  ASSERT_TRUE(outputs.commit(errors)) << errors.str();
  EXPECT_TRUE(read("out.json").starts_with("{")) << read("out.json");
  EXPECT_TRUE(std::filesystem::exists("deletions.tsv"));
  EXPECT_EQ(errors.str(), "");
}

TEST_F(OutputsTest, AnOutputInAMissingFolderIsToldWhenClaimed) {
  RunOptions options;
  options.jsonFileName = "out.json";
  // The first output could be created and the second cannot, so the claim fails halfway.
  options.plotFileName = "absent/plot.svg";
  RequestedOutputs outputs(options);
  std::string failed;
  std::string why;
  EXPECT_FALSE(outputs.claim(failed, why));
  EXPECT_EQ(failed, "absent/plot.svg");
  EXPECT_EQ(why, "absent/plot.svg: No such file or directory");
  // An empty folder shows that the claim on out.json was undone as well. The outputs object still
  // exists here, so the failed claim itself has cleaned up, not the destructor.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            0);
}

}  // namespace
}  // namespace qelta
