// The extra outputs of a finished run: outputs built on the tables of equivalents are refused,
// and nothing is left under their names, when a table was too large to keep.
#include "app/outputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/context_fixture.h"
#include "support/in_temp_dir.h"

namespace qelta {
namespace {

class OutputsTest : public testing::InTempDir {};

TEST_F(OutputsTest, TablesTooLargeToKeepRefuseTheOutputsBuiltOnThem) {
  auto fixture = testing::ContextFixture::withRows({"01", "0?"});
  AnalysisContext& context = fixture->context();
  context.equivalenceTablesCut = true;
  RunOptions options;
  options.jsonFileName = "out.json";
  options.reducedFileName = "reduced.txt";
  options.deletionsFileName = "deletions.tsv";
  std::ostringstream errors;
  EXPECT_FALSE(writeRequestedOutputs(context, options, errors));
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

}  // namespace
}  // namespace qelta
