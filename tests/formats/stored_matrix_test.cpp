// The report head and the questions for a NEXUS or TNT matrix, which is in the store before the
// report is begun: the question at the first cell of the third state, and the declared
// ordering, or the message for its lack, under mixed treatment.
#include <gtest/gtest.h>

#include <string>

#include "formats/read_fixture.h"
#include "matrix/reader.h"
#include "support/case_names.h"

namespace qelta {
namespace {

// Answers as told, and keeps how far the report had come when the question was put.
class TellingQuestions final : public ReaderQuestions {
 public:
  // Only a reference to the context is kept, so the context must outlive this object. The answer
  // is fixed at construction, whatever the report holds.
  TellingQuestions(const AnalysisContext& context, MultistateTreatment answer)
      : context_(context), answer_(answer) {}
  std::optional<MultistateTreatment> askMultistateTreatment() override {
    // The copy is taken before the answer goes back, so the test can see which taxa were already
    // listed. A second question would overwrite it.
    reportAtQuestion = context_.reportFile.contents();
    return answer_;
  }
  bool waitForEnter() override {
    // The call is counted and answered at once, so a test can assert that no wait was asked for
    // without ever blocking on one.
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
  // Puts the bytes through the format reader first, then gives the context a file name and an
  // empty report. readMatrix therefore starts with the matrix already stored, and the name must be
  // set by then because the head of the report prints it.
  AnalysisContext& read(const std::string& bytes) {
    accepted(bytes);
    AnalysisContext& context = fixture_->context();
    context.dataFileName = "data.nex";
    context.reportFile.openInMemory();
    return context;
  }
  // One letter per character, numbered from 1 as in the store. A dash stands for a type that is
  // neither ordered nor unordered, as when no question was put.
  static std::string types(const AnalysisContext& context) {
    std::string shown;
    for (int j = 1; j <= context.characterCount; ++j) {
      const CharacterType type = context.matrix.type(j);
      shown += type == CharacterType::Ordered ? 'O' : type == CharacterType::Unordered ? 'U' : '-';
    }
    return shown;
  }
};

// The report as it stands when the question comes: the second taxon is already named, the third is
// not. There is no title line, because this file gives no title.
constexpr const char* kHead =
    "QELTA3 : Safe Taxonomic Reduction for data.nex 5/3/1996 9:7\r\n"
    "3 Taxa and 4 characters\r\n"
    "\r\n"
    "Terminal Taxa\r\n"
    "          1 = one \r\n"
    "          2 = two words \r\n";

TEST_F(StoredMatrixTest, AsksAtTheFirstCellOfTheThirdStateOfTheAlphabet) {
  // With the symbols xyz, z is the third state. It occurs first inside (xz) in taxon one, then
  // alone as the third cell of 'two words'.
  AnalysisContext& context = read(
      "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=3 NCHAR=4; FORMAT SYMBOLS=\"xyz\";\n"
      "MATRIX\none xy(xz)x\n'two words' yxzy\nthree zzzz\n;\nEND;\n"
      "BEGIN ASSUMPTIONS; TYPESET * t = ord: 2-3; END;\n");
  TellingQuestions questions(context, MultistateTreatment::Mixed);
  ASSERT_TRUE(readMatrix(context, questions));
  // The z inside the polymorphism (xz) does not raise the question. The plain z in the second row
  // does, after that taxon's name has been written.
  EXPECT_EQ(questions.reportAtQuestion, kHead);
  // The rest follows the answer: the remaining taxon, a blank line and the chosen treatment.
  EXPECT_EQ(context.reportFile.contents(),
            std::string(kHead) +
                "          3 = three \r\n\r\n"
                "Multistate characters are mixed ordered and unordered\r\n");
  // The typeset orders characters 2 to 3, counted from 1, and the others fall back to unordered.
  EXPECT_EQ(types(context), "UOOU");
  EXPECT_EQ(questions.waits, 0);
  EXPECT_EQ(fixture_->console().transcript(), "");
}

TEST_F(StoredMatrixTest, MixedWithoutDeclaredOrderingWarnsWithoutAWait) {
  // The 2 in A's second cell is the third state, so the question is put although the matrix has
  // only two characters. No ccode follows to declare a type.
  AnalysisContext& context = read("xread 'Beetles' 2 2 A 02 B 21 ;");
  TellingQuestions questions(context, MultistateTreatment::Mixed);
  ASSERT_TRUE(readMatrix(context, questions));
  EXPECT_EQ(questions.waits, 0);
  EXPECT_EQ(fixture_->console().transcript(),
            "Warning: the file declares no ordering; every character is unordered\n");
  EXPECT_EQ(types(context), "UU");
  // The title gets a line of its own below the counts, and the warning goes to the console only,
  // not into the report.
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

struct DeclarationCase {
  const char* name;
  std::string file;
  std::string types;
  // True only when nothing in the file declares a type. A file that declares characters unordered
  // gives all U as well, but without the warning.
  bool warned;
};

class DeclarationTest : public StoredMatrixTest,
                        public ::testing::WithParamInterface<DeclarationCase> {};

TEST_P(DeclarationTest, GivesTheTypesUnderMixedAndAWarningWhenThereIsNone) {
  // Every file here has a row 012, whose 2 is a third state, so the mixed treatment is asked for
  // and the declarations come into play.
  AnalysisContext& context = read(GetParam().file);
  TellingQuestions questions(context, MultistateTreatment::Mixed);
  ASSERT_TRUE(readMatrix(context, questions));
  EXPECT_EQ(types(context), GetParam().types);
  EXPECT_EQ(questions.waits, 0);
  EXPECT_EQ(fixture_->console().transcript(),
            GetParam().warned
                ? "Warning: the file declares no ordering; every character is unordered\n"
                : "");
}

// The data block stands apart from the opening #NEXUS so that a case can put its declarations
// before or after it.
const std::string kData = "BEGIN DATA; DIMENSIONS NTAX=2 NCHAR=3;\nMATRIX\nA 012\nB 210\n;\nEND;\n";
const std::string kTnt = "xread 3 2 A 012 B 210 ;\n";

// NEXUS counts characters from 1 and TNT from 0, so "ord: 2" and "ccode + 1" both give UOU. "2-."
// runs to the last character, giving UOO. DEFTYPE counts as a declaration even when it only says
// unordered, while GAPMODE does not. A ccode ahead of xread has no effect, so its case is warned
// as if there were none.
INSTANTIATE_TEST_SUITE_P(
    Files, DeclarationTest,
    ::testing::Values(
        DeclarationCase{"NexusNone", "#NEXUS\n" + kData, "UUU", true},
        DeclarationCase{"NexusTypesetAfter",
                        "#NEXUS\n" + kData + "BEGIN ASSUMPTIONS; TYPESET * t = ord: 2; END;", "UOU",
                        false},
        DeclarationCase{"NexusTypesetBefore",
                        "#NEXUS\nBEGIN ASSUMPTIONS; TYPESET * t = ord: 2-.; END;\n" + kData, "UOO",
                        false},
        DeclarationCase{"NexusUnorderedOnly",
                        "#NEXUS\n" + kData + "BEGIN ASSUMPTIONS; TYPESET * t = unord: all; END;",
                        "UUU", false},
        DeclarationCase{"NexusCtypeBefore", "#NEXUS\nBEGIN PAUP; CTYPE ord: 3; END;\n" + kData,
                        "UUO", false},
        DeclarationCase{"NexusDeftypeBefore",
                        "#NEXUS\nBEGIN ASSUMPTIONS; OPTIONS DEFTYPE=unord; END;\n" + kData, "UUU",
                        false},
        DeclarationCase{"NexusOtherOptionsOnly",
                        "#NEXUS\n" + kData + "BEGIN ASSUMPTIONS; OPTIONS GAPMODE=missing; END;",
                        "UUU", true},
        DeclarationCase{"TntNone", kTnt + "proc /;", "UUU", true},
        DeclarationCase{"TntAdditive", kTnt + "ccode + 1;", "UOU", false},
        DeclarationCase{"TntNonadditiveOnly", kTnt + "ccode - 0.2;", "UUU", false},
        DeclarationCase{"TntCcodeBeforeXreadIsPassedOver", "ccode + 1;\n" + kTnt, "UUU", true}),
    testing::CaseName());

TEST_F(StoredMatrixTest, NoThirdStateNoQuestion) {
  // The only 2 lies inside the polymorphism [12], which does not count as a third state.
  AnalysisContext& context = read("xread 2 2 A 01 B [12]1 ;");
  // AllOrdered would show up as O in the types if the question were put after all.
  TellingQuestions questions(context, MultistateTreatment::AllOrdered);
  ASSERT_TRUE(readMatrix(context, questions));
  EXPECT_EQ(context.treatment, MultistateTreatment::NotAsked);
  EXPECT_EQ(types(context), "--");
}

}  // namespace
}  // namespace qelta
