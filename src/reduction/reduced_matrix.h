// The matrix as read without the deleted taxa, written in the format and notation of the data
// file it came from, ready for the parsimony program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "matrix/character_matrix.h"
#include "matrix/matrix_description.h"

namespace qelta {

struct ReducedMatrixSource {
  const CharacterMatrix& matrix;  // as read, not recoded
  std::uint16_t characterCount;
  const MatrixDescription& description;
  const std::vector<std::uint16_t>& taxa;  // the retained taxa, ascending
};

// The file in the description's format. Nothing, with `error` saying which cell, when a cell
// cannot be written in that format's notation.
std::optional<std::string> renderReducedMatrix(const ReducedMatrixSource& source,
                                               std::string& error);

std::optional<std::string> renderLegacyMatrix(const ReducedMatrixSource& source,
                                              std::string& error);
std::optional<std::string> renderNexusMatrix(const ReducedMatrixSource& source, std::string& error);
std::optional<std::string> renderTntMatrix(const ReducedMatrixSource& source, std::string& error);

// How a format writes each of the 256 cell codes: its text, or none and why not.
struct CellNotation {
  std::array<std::string, 256> text;
  std::array<std::string, 256> refusal;
};

// Appends the cells of one taxon through the notation; false, with `error` naming the cell,
// at the first code the notation cannot write.
bool writeRow(const ReducedMatrixSource& source, std::uint16_t taxon, const CellNotation& notation,
              std::string& text, std::string& error);

// "(01)" for a polymorphism of states 0 and 1 with the brackets given; false when the set
// holds a state beyond the alphabet.
bool setText(const MatrixDescription& description, const CellSet& set, char open, char close,
             std::string& text);

// "taxon 3 (Gamma), character 7: " for the messages about a cell that cannot be written.
std::string cellPlace(const ReducedMatrixSource& source, std::uint16_t taxon, int character);

// The types the reduced file declares, character j at j - 1: those the analysis gave the
// characters, so that the parsimony program analyses what the reduction assumed; when it gave
// none (no character had a third state), those the data file declared; else none.
std::vector<CharacterType> reducedTypes(const ReducedMatrixSource& source);

// The characters whose type in `types` is ordered (or unordered), numbered from 1.
std::vector<int> charactersOfType(const std::vector<CharacterType>& types, CharacterType type);

// Numbers as runs: {1, 2, 3, 5} gives "1" + joiner + "3", then "5", separated by blanks.
std::string characterRuns(const std::vector<int>& numbers, const std::string& joiner, int offset);

}  // namespace qelta
