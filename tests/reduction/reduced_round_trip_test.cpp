// The reduced matrix read back by the program itself, over random matrices in every format:
// every kind of cell, symbol, name, title and declaration comes back as it was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "reduction/read_back.h"
#include "reduction/reduced_matrix.h"

namespace qelta {
namespace {

using testing::ReadBack;
using testing::readBack;

constexpr const char* kTntStates = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

class RandomMatrix {
 public:
  RandomMatrix(DataFormat format, std::mt19937& random) : random_(random) {
    description.format = format;
    const int taxa = pick(1, 6);
    characters = static_cast<std::uint16_t>(pick(1, 8));
    matrix->resize(taxa, characters);
    if (format == DataFormat::Nexus) chooseNexusSymbols();
    if (format == DataFormat::Tnt) description.alphabet = kTntStates;
    if (format != DataFormat::Legacy) chooseSets(format == DataFormat::Nexus);
    for (int t = 1; t <= taxa; ++t) {
      description.taxonNames.push_back(name(format));
      for (int c = 1; c <= characters; ++c) matrix->setSymbol(t, c, cell(format));
    }
    description.title = title(format);
    chooseTypes();
    for (int t = 1; t <= taxa; ++t) {
      if (pick(0, 2) > 0 || t == taxa) retained.push_back(static_cast<std::uint16_t>(t));
    }
  }

  std::unique_ptr<CharacterMatrix> matrix = std::make_unique<CharacterMatrix>();
  std::uint16_t characters = 0;
  MatrixDescription description;
  std::vector<std::uint16_t> retained;

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  char from(const std::string& choices) {
    return choices[static_cast<std::size_t>(pick(0, static_cast<int>(choices.size()) - 1))];
  }

  // Digits and letters of both cases, so that a state may be the other case of another state,
  // of the missing symbol or of the gap symbol.
  void chooseNexusSymbols() {
    std::string pool = "0123456789ABCDEFabcdef";
    std::shuffle(pool.begin(), pool.end(), random_);
    description.alphabet = pool.substr(0, static_cast<std::size_t>(pick(1, 10)));
    const std::string unused = [&] {
      std::string free;
      for (const char c : std::string("?NnXxa-~")) {
        if (description.alphabet.find(c) == std::string::npos) free += c;
      }
      return free;
    }();
    description.missingSymbol = from(unused);
    std::string gaps;
    for (const char c : unused) {
      if (c != description.missingSymbol) gaps += c;
    }
    description.gapSymbol = from(gaps);
  }
  void chooseSets(bool uncertainToo) {
    const auto states = static_cast<int>(description.alphabet.size());
    if (states < 2) return;
    for (int k = pick(0, 4); k > 0; --k) {
      const int first = pick(0, states - 2);
      const int second = pick(first + 1, states - 1);
      description.cellSets.push_back(
          {uncertainToo && pick(0, 1) == 1, (1U << first) | (1U << second)});
    }
  }
  char cell(DataFormat format) {
    if (format == DataFormat::Legacy) return static_cast<char>(pick('!', '~'));
    const int kind = pick(0, 9);
    if (kind == 0) return kMissing;
    // A NEXUS file can hold a gap only when its gap symbol is no missing symbol.
    if (kind == 1 && description.missingSymbol != '-') return '-';
    if (kind == 2 && !description.cellSets.empty()) {
      return static_cast<char>(kFirstSetCode +
                               pick(0, static_cast<int>(description.cellSets.size()) - 1));
    }
    return from(description.alphabet);
  }
  // Names as each format's reader can give them: one word in a legacy or TNT file, anything
  // printable in NEXUS.
  std::string name(DataFormat format) {
    std::string text;
    for (int k = pick(1, 12); k > 0; --k) {
      char c = static_cast<char>(pick(' ', '~'));
      if (format != DataFormat::Nexus &&
          (c == ' ' || c == ';' || c == '[' || c == ']' || c == '\'')) {
        c = 'q';
      }
      text += c;
    }
    // A TNT name never begins with "&", which would mark a block.
    if (format == DataFormat::Tnt && text.front() == '&') text.front() = '_';
    if (format == DataFormat::Nexus) {
      // Blanks at the ends are kept by quotes, but an unquoted name never begins with one.
      text.front() = text.front() == ' ' ? 'b' : text.front();
    }
    return text;
  }
  std::string title(DataFormat format) {
    if (pick(0, 2) == 0) return "";
    std::string text = format == DataFormat::Legacy ? " " : "";
    for (int k = pick(1, 30); k > 0; --k) {
      const char c = static_cast<char>(pick(' ', '~'));
      text += c == '\'' ? 'x' : c;
    }
    if (format == DataFormat::Tnt) text.front() = text.front() == ' ' ? 't' : text.front();
    return text;
  }
  // The types of an analysis, or only those the file declared, or none.
  void chooseTypes() {
    const int kind = pick(0, 2);
    for (int c = 1; c <= characters; ++c) {
      const CharacterType type =
          pick(0, 1) == 0 ? CharacterType::Ordered : CharacterType::Unordered;
      if (kind == 0) matrix->setType(c, type);
      if (kind == 1) description.declaredTypes.push_back(type);
    }
    description.declaresOrdering = kind == 1;
  }

  std::mt19937& random_;
};

class ReducedRoundTripTest : public ::testing::TestWithParam<DataFormat> {};

TEST_P(ReducedRoundTripTest, EveryRandomMatrixReadsBackAsItWasWritten) {
  std::mt19937 random(20241226U + static_cast<unsigned>(GetParam()));
  for (int trial = 0; trial < 300; ++trial) {
    const RandomMatrix source(GetParam(), random);
    std::string error;
    const auto written = renderReducedMatrix(
        {*source.matrix, source.characters, source.description, source.retained}, error);
    ASSERT_TRUE(written.has_value()) << error;
    SCOPED_TRACE(*written);
    const auto back = readBack(*written);
    ASSERT_TRUE(back->complete) << back->refusal;
    const AnalysisContext& read = back->context;
    ASSERT_EQ(read.taxonCount, source.retained.size());
    ASSERT_EQ(read.characterCount, source.characters);
    for (std::size_t k = 0; k < source.retained.size(); ++k) {
      std::string expected;
      for (int c = 1; c <= source.characters; ++c) {
        expected +=
            ReadBack::cellText(source.description, source.matrix->symbol(source.retained[k], c));
      }
      EXPECT_EQ(back->row(static_cast<int>(k + 1)), expected);
      EXPECT_EQ(read.description.taxonNames[k],
                source.description.taxonNames[source.retained[k] - 1U]);
    }
    EXPECT_EQ(read.description.title,
              GetParam() == DataFormat::Nexus ? "" : source.description.title);
    const std::vector<CharacterType> types =
        reducedTypes({*source.matrix, source.characters, source.description, source.retained});
    EXPECT_EQ(read.description.declaresOrdering, !types.empty());
    EXPECT_EQ(read.description.declaredTypes, types);
    if (HasFailure()) return;
  }
}

std::string formatName(const ::testing::TestParamInfo<DataFormat>& test) {
  constexpr const char* kNames[] = {"Legacy", "Nexus", "Tnt"};
  return kNames[static_cast<int>(test.param)];
}

INSTANTIATE_TEST_SUITE_P(Formats, ReducedRoundTripTest,
                         ::testing::Values(DataFormat::Legacy, DataFormat::Nexus, DataFormat::Tnt),
                         formatName);

}  // namespace
}  // namespace qelta
