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

std::string dataFileOpenFailure(const AnalysisContext& context, const std::string& name) {
  switch (context.dataFile.openFailure()) {
    case DataFile::OpenFailure::PermissionDenied:
      return "File " + name + " cannot be read (permission denied)";
    case DataFile::OpenFailure::NotRegularFile:
      return "File " + name + " is not a regular file";
    case DataFile::OpenFailure::NameTooLong:
      return "File " + name + " cannot be read (its name is too long)";
    case DataFile::OpenFailure::None:
    case DataFile::OpenFailure::CannotOpen:
      break;
  }
  return "File " + name + " does not exist";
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
  // The name itself, never what a link there leads to: the report replaces the link.
  const auto type = std::filesystem::symlink_status(name, error).type();
  if (error) return false;
  return type != std::filesystem::file_type::not_found &&
         type != std::filesystem::file_type::directory;
}

bool namesAFolder(const std::string& name) {
  if (name.empty() || name.ends_with('/') || name == "." || name == ".." || name.ends_with("/.") ||
      name.ends_with("/..")) {
    return true;
  }
  std::error_code error;
  return std::filesystem::symlink_status(name, error).type() ==
         std::filesystem::file_type::directory;
}

}  // namespace qelta
