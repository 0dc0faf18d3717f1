// Command line parsing with CLI11. Numbers are read here rather than by CLI11, which would take
// "010" as octal and "0x10" as hexadecimal: a seed must mean what it says in decimal.
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <limits>

#include "app/version.h"

namespace qelta {

namespace {

std::optional<std::uint64_t> decimal(const std::string& text) {
  std::uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// A CLI11 check of a whole decimal number in first..last.
CLI::Validator decimalIn(std::uint64_t first, std::uint64_t last) {
  const std::string range = std::to_string(first) + " to " + std::to_string(last);
  return CLI::Validator(
      [first, last, range](std::string& text) -> std::string {
        const auto value = decimal(text);
        if (!value || *value < first || *value > last) {
          return "a whole number from " + range + " expected, not \"" + text + "\"";
        }
        return {};
      },
      "");
}

// A CLI11 check of one of `words`.
CLI::Validator oneOf(std::vector<std::string> words) {
  std::string list;
  for (const auto& word : words) list += (list.empty() ? "" : "|") + word;
  return CLI::Validator(
      [words, list](std::string& text) -> std::string {
        if (std::find(words.begin(), words.end(), text) != words.end()) return {};
        return list + " expected, not \"" + text + "\"";
      },
      "");
}

MultistateTreatment treatmentNamed(const std::string& word) {
  if (word == "ordered") return MultistateTreatment::AllOrdered;
  if (word == "unordered") return MultistateTreatment::AllUnordered;
  return MultistateTreatment::Mixed;
}

}  // namespace

std::string usageLine() {
  return "usage: qelta3 [OPTIONS] DATA REPORT   (qelta3 --help tells more)";
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  RunOptions& options = parsed.options;

  CLI::App app(
      "Safe Taxonomic Reduction and missing-entry analysis of a cladistic data matrix.\n"
      "Without arguments qelta3 asks its questions in a dialogue; with them it runs at once.",
      "qelta3");
  // A flag takes no value: "--force=no" would otherwise mean the opposite of what it says.
  app.option_defaults()->disable_flag_override();
  app.set_help_flag("-h,--help", "Show this help and exit");
  bool version = false;
  app.add_flag("-V,--version", version, "Show the version and exit");

  app.add_option("DATA", options.dataFileName, "The data file")->required()->type_name("");
  app.add_option("REPORT", options.reportFileName, "The report file, - for the standard output")
      ->required()
      ->type_name("");

  app.add_flag("--force", options.force, "Replace an existing report");
  std::string treatment;
  app.add_option("--treatment", treatment,
                 "Multistate characters (default: mixed when the data file declares ordering)")
      ->check(oneOf({"ordered", "unordered", "mixed"}))
      ->type_name("ordered|unordered|mixed");
  bool randomise = false;
  bool noRandomise = false;
  auto* randomiseFlag =
      app.add_flag("--randomise", randomise,
                   "Run the randomisation test when the matrix holds a \"?\" (default)");
  app.add_flag("--no-randomise", noRandomise, "Do not run the randomisation test")
      ->excludes(randomiseFlag);
  std::string replicates;
  app.add_option("--replicates", replicates,
                 "Random matrices of the randomisation test (default 999)")
      ->check(decimalIn(1, kMaxReplicates))
      ->type_name("N");
  std::string seed;
  app.add_option("--seed", seed, "Seed of the randomisation test (default: from the clock)")
      ->check(decimalIn(0, std::numeric_limits<std::uint64_t>::max()))
      ->type_name("N");
  std::string gaps;
  app.add_option("--gaps", gaps,
                 "Gaps as the symbol \"-\", neither state nor missing (default), as missing "
                 "entries, or as one more state (default when the data file declares it)")
      ->check(oneOf({"symbol", "missing", "state"}))
      ->type_name("symbol|missing|state");
  std::string polymorphisms;
  app.add_option("--polymorphisms", polymorphisms,
                 "Polymorphic and uncertain cells as they are (default) or as missing entries")
      ->check(oneOf({"symbol", "missing"}))
      ->type_name("symbol|missing");
  app.add_option("--json", options.jsonFileName,
                 "Write the results as JSON, - for the standard output")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return text.empty() ? "a file name expected" : "";
          },
          ""))
      ->type_name("FILE");
  app.add_option("--plot", options.plotFileName,
                 "Draw the missing entries and the randomisation test as SVG, - for the "
                 "standard output")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return text.empty() ? "a file name expected" : "";
          },
          ""))
      ->type_name("FILE.svg");
  app.add_option("--reduced", options.reducedFileName,
                 "Write the matrix as read without the taxa safe taxonomic reduction deletes, "
                 "in the data file's format")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return text.empty() ? "a file name expected" : "";
          },
          ""))
      ->type_name("FILE");
  app.add_option("--deletions", options.deletionsFileName,
                 "Write the deleted taxa and the retained taxa that stand for them, tab-separated")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return text.empty() ? "a file name expected" : "";
          },
          ""))
      ->type_name("FILE.tsv");
  app.add_option("--keep", options.keep,
                 "Never delete these taxa: names or numbers, comma-separated; may be repeated")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->take_all()
      ->type_name("TAXA");
  app.add_flag("--quiet", options.quiet, "No progress on standard error");
  app.footer(
      "Exit status: 0 done; 1 the report or another output could not be written whole, the\n"
      "data file could not be read, or memory ran out; 2 a usage error or a refused data file\n"
      "or report; 255 the break key; 128 + N the signal N.");

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    parsed.action = CommandLineAction::Help;
    parsed.text = app.help();
    return parsed;
  } catch (const CLI::ParseError& error) {
    if (version) {
      parsed.action = CommandLineAction::Version;
      parsed.text = std::string("qelta3 ") + kQeltaVersion + "\n";
      return parsed;
    }
    parsed.text = error.what();
    return parsed;
  }
  if (version) {
    parsed.action = CommandLineAction::Version;
    parsed.text = std::string("qelta3 ") + kQeltaVersion + "\n";
    return parsed;
  }
  if (options.reportFileName == kStandardOutputName &&
      options.jsonFileName == kStandardOutputName) {
    parsed.text = "REPORT and --json cannot both be the standard output (-)";
    return parsed;
  }
  if (options.plotFileName == kStandardOutputName &&
      (options.reportFileName == kStandardOutputName ||
       options.jsonFileName == kStandardOutputName)) {
    parsed.text = "--plot cannot be the standard output (-) when REPORT or --json is";
    return parsed;
  }
  if (!options.plotFileName.empty() && options.plotFileName == options.jsonFileName) {
    parsed.text = "--plot and --json cannot be the same file";
    return parsed;
  }
  const bool reductionOnStandardOutput = options.reducedFileName == kStandardOutputName ||
                                         options.deletionsFileName == kStandardOutputName;
  const std::string* const outputs[] = {&options.reportFileName, &options.jsonFileName,
                                        &options.plotFileName, &options.reducedFileName,
                                        &options.deletionsFileName};
  const auto onStandardOutput =
      std::count_if(std::begin(outputs), std::end(outputs),
                    [](const std::string* name) { return *name == kStandardOutputName; });
  if (reductionOnStandardOutput && onStandardOutput > 1) {
    parsed.text =
        "--reduced and --deletions cannot be the standard output (-) when another output is";
    return parsed;
  }
  if (!treatment.empty()) options.treatment = treatmentNamed(treatment);
  options.randomise = !noRandomise;
  if (!replicates.empty()) options.replicates = static_cast<std::uint32_t>(*decimal(replicates));
  if (!seed.empty()) options.seed = decimal(seed);
  options.readOptions.gapsAsMissing = gaps == "missing";
  options.readOptions.gapsAsState = gaps == "state";
  options.gapsGiven = !gaps.empty();
  options.readOptions.polymorphismsAsMissing = polymorphisms == "missing";
  options.polymorphismsGiven = !polymorphisms.empty();
  options.arguments = arguments;
  parsed.action = CommandLineAction::Run;
  return parsed;
}

}  // namespace qelta
