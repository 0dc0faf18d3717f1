// What the tests of the NEXUS and TNT readers share: a data file written from bytes and checked
// as the dialogue checks it, and the matrix and description it gives, shown as text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/data_file_check.h"
#include "matrix/analysis_context.h"
#include "support/context_fixture.h"
#include "support/temp_dir.h"

namespace qelta::testing {

class ReadTest : public ::testing::Test {
 protected:
  // Writes the bytes as a data file, opens it and checks it: the refusal, or nothing.
  std::optional<std::string> check(const std::string& bytes, ReadOptions options = {}) {
    fixture_ = std::make_unique<ContextFixture>();
    AnalysisContext& context = fixture_->context();
    context.readOptions = options;
    const std::string name = folder_.write("data" + std::to_string(files_++) + ".dat", bytes);
    EXPECT_TRUE(context.dataFile.open(name));
    return checkDataFile(context);
  }
  // Checks the bytes and expects them accepted.
  const AnalysisContext& accepted(const std::string& bytes, ReadOptions options = {}) {
    const auto refusal = check(bytes, options);
    EXPECT_EQ(refusal, std::nullopt);
    return fixture_->context();
  }

  // The cells of every taxon, a row a line, polymorphic and uncertain cells as "(..)" and
  // "{..}" with their states.
  static std::string rows(const AnalysisContext& context) {
    std::string shown;
    for (int taxon = 1; taxon <= context.taxonCount; ++taxon) {
      for (int j = 1; j <= context.characterCount; ++j) {
        const char cell = context.matrix.symbol(taxon, j);
        const CellSet* set = context.description.cellSet(cell);
        if (set == nullptr) {
          shown += cell;
          continue;
        }
        shown += set->uncertain ? '{' : '(';
        for (std::size_t k = 0; k < context.description.alphabet.size(); ++k) {
          if ((set->states >> k) & 1u) shown += context.description.alphabet[k];
        }
        shown += set->uncertain ? '}' : ')';
      }
      shown += '\n';
    }
    return shown;
  }
  static std::string names(const AnalysisContext& context) {
    std::string shown;
    for (const std::string& name : context.description.taxonNames) shown += name + "|";
    return shown;
  }
  // The declared types as "O" and "U", or "none" when the file declares no ordering.
  static std::string declared(const AnalysisContext& context) {
    if (!context.description.declaresOrdering) return "none";
    std::string shown;
    for (const CharacterType type : context.description.declaredTypes) {
      shown += type == CharacterType::Ordered ? 'O' : 'U';
    }
    return shown;
  }

  TempDir folder_;
  std::unique_ptr<ContextFixture> fixture_;
  int files_ = 0;
};

}  // namespace qelta::testing
