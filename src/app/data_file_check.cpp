// The data file checks, for the dialogue and the command line alike.
#include "app/data_file_check.h"

#include <filesystem>

#include "formats/data_file_check.h"
#include "matrix/analysis_context.h"

namespace qelta {

std::string dataFileRefusal(AnalysisContext& context) {
  return checkDataFile(context).value_or("");
}

std::string dataFileReadFailure(const AnalysisContext& context) {
  if (context.dataFile.readFailed()) return "File " + context.dataFileName + " cannot be read";
  if (context.dataFile.changedWhileRead()) {
    return "File " + context.dataFileName + " changed while it was read";
  }
  return {};
}

bool isTheDataFile(const AnalysisContext& context, const std::string& name) {
  // The file held open counts too, should its name have been moved since it was opened.
  if (context.dataFile.isFile(name)) return true;
  std::error_code error;
  return std::filesystem::equivalent(context.dataFileName, name, error) && !error;
}

bool reportNameTaken(const std::string& name) {
  if (name.empty()) return false;
  std::error_code error;
  if (std::filesystem::exists(name, error)) return !std::filesystem::is_directory(name, error);
  return !error && std::filesystem::is_symlink(name, error);
}

}  // namespace qelta
