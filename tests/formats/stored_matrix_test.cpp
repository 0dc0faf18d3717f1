// The report head and the questions for a NEXUS or TNT matrix, which is in the store before the
// report is begun: the question at the first cell of the third state, and the declared
// ordering, or the message for its lack, under mixed treatment.
#include <gtest/gtest.h>

#include <string>

#include "formats/read_fixture.h"
#include "matrix/reader.h"

namespace qelta {
namespace {

// Answers as told, and keeps how far the report had come when the question was put.
class TellingQuestions final : public ReaderQuestions {
 public:
  TellingQuestions(const AnalysisContext& context, MultistateTreatment answer)
      : context_(context), answer_(answer) {}
  std::optional<MultistateTreatment> askMultistateTreatment() override {
    reportAtQuestion = context_.reportFile.contents();
    return answer_;
  }
  bool waitForEnter() override {
    ++waits;
    return true;
  }
  std::string reportAtQuestion;
  int waits = 0;

 private:
  const AnalysisContext& context_;
  MultistateTreatment answer_;
};

class StoredMatrixTest : public testing::ReadTest {
 protected:
  AnalysisContext& read(const std::string& bytes) {
    accepted(bytes);
    AnalysisContext& context = fixture_->context();
    context.dataFileName = "data.nex";
    context.reportFile.openInMemory();
    return context;
  }
  static std::string types(const AnalysisContext& context) {
    std::string shown;
    for (int j = 1; j <= context.characterCount; ++j) {
      const CharacterType type = context.matrix.type(j);
      shown += type == CharacterType::Ordered ? 'O' : type == CharacterType::Unordered ? 'U' : '-';
    }
    return shown;
  }
};

constexpr const char* kHead =
    "QELTA3 : Safe Taxonomic Reduction for data.nex 5/3/1996 9:7\r\n"
    "3 Taxa and 4 characters\r\n"
    "\r\n"
    "Terminal Taxa\r\n"
    "          1 = one \r\n"
    "          2 = two words \r\n";

TEST_F(StoredMatrixTest, AsksAtTheFirstCellOfTheThirdStateOfTheAlphabet) {
  AnalysisContext& context = read(
      "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=3 NCHAR=4; FORMAT SYMBOLS=\"xyz\";\n"
      "MATRIX\none xy(xz)x\n'two words' yxzy\nthree zzzz\n;\nEND;\n"
      "BEGIN ASSUMPTIONS; TYPESET * t = ord: 2-3; END;\n");
  TellingQuestions questions(context, MultistateTreatment::Mixed);
  ASSERT_TRUE(readMatrix(context, questions));
  EXPECT_EQ(questions.reportAtQuestion, kHead);
  EXPECT_EQ(context.reportFile.contents(),
            std::string(kHead) +
                "          3 = three \r\n\r\n"
                "Multistate characters are mixed ordered and unordered\r\n");
  EXPECT_EQ(types(context), "UOOU");
  EXPECT_EQ(questions.waits, 0);
  EXPECT_EQ(fixture_->console().transcript(), "");
}

TEST_F(StoredMatrixTest, MixedWithoutDeclaredOrderingWaitsAsForALegacyFile) {
  AnalysisContext& context = read("xread 'Beetles' 2 2 A 02 B 21 ;");
  TellingQuestions questions(context, MultistateTreatment::Mixed);
  ASSERT_TRUE(readMatrix(context, questions));
  EXPECT_EQ(questions.waits, 1);
  EXPECT_EQ(fixture_->console().transcript(),
            "Input file error - ordered command expected\nPress Control-Break to abort\n");
  EXPECT_EQ(types(context), "UU");
  EXPECT_EQ(context.reportFile.contents(),
            "QELTA3 : Safe Taxonomic Reduction for data.nex 5/3/1996 9:7\r\n"
            "2 Taxa and 2 characters\r\n"
            "Beetles\r\n"
            "\r\n"
            "Terminal Taxa\r\n"
            "          1 = A \r\n"
            "          2 = B \r\n"
            "\r\n"
            "Multistate characters are mixed ordered and unordered\r\n");
}

TEST_F(StoredMatrixTest, NoThirdStateNoQuestion) {
  AnalysisContext& context = read("xread 2 2 A 01 B [12]1 ;");
  TellingQuestions questions(context, MultistateTreatment::AllOrdered);
  ASSERT_TRUE(readMatrix(context, questions));
  EXPECT_EQ(context.treatment, MultistateTreatment::NotAsked);
  EXPECT_EQ(types(context), "--");
}

}  // namespace
}  // namespace qelta
