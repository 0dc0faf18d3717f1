// The command line of each golden run: the options that give the answers typed in its
// dialogue (the fixed clock's seed is 12345), and what the run tells on standard error.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace qelta::testing {

struct GoldenCommand {
  std::vector<std::string> options;
  std::string errors;
};

inline const std::map<std::string, GoldenCommand>& goldenCommands() {
  static const std::map<std::string, GoldenCommand> commands = {
      {"autapomorphy_leaves_no_data", {{"--treatment", "unordered", "--no-randomise"}, ""}},
      {"largest_matrix", {{"--treatment=ordered", "--seed", "12345"}, ""}},
      {"mixed_ordered",
       {{"--seed=12345"}, "qelta3: Input file error - Codes for multistate characters expected\n"}},
      {"nexus_interleaved_mixed", {{"--seed", "12345"}, ""}},
      {"no_additional_data", {{}, ""}},
      {"tnt_blocks_ordered", {{"--no-randomise"}, ""}},
      {"unordered_with_test", {{"--seed", "12345", "--treatment", "unordered"}, ""}},
  };
  return commands;
}

inline const std::filesystem::path& goldenDir() {
  static const std::filesystem::path dir = std::filesystem::path(QELTA_TEST_DATA_DIR) / "golden";
  return dir;
}

inline std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qelta::testing
