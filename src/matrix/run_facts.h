// How a run was made, beyond what the data file and the answers already put in the context:
// the program's version, how the run was started, where each answer came from and the taxa
// kept on request. The report's closing section and the JSON tell it, so that a run can be
// repeated from its report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qelta {

// Where a choice of the run came from.
enum class ChoiceSource : std::uint8_t {
  Dialogue,  // answered in the dialogue
  Option,    // given on the command line
  Default,   // neither: the program's default
  DataFile,  // declared by the data file
};

struct RunFacts {
  std::string version;
  // Empty for the dialogue, else the command line's arguments as given.
  std::vector<std::string> arguments;
  bool startedByDialogue = true;
  // Neither the dialogue nor the command line: what started the run, in words.
  std::string startedBy;
  ChoiceSource treatmentSource = ChoiceSource::Dialogue;
  ChoiceSource gapSource = ChoiceSource::Default;
  ChoiceSource polymorphismSource = ChoiceSource::Default;
  // Taxa that are never deleted, ascending, each once.
  std::vector<std::uint16_t> keptTaxa;
};

}  // namespace qelta
