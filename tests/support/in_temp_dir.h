// A test fixture that runs each test inside a fresh private folder, so that file names typed
// in a scripted dialogue stay short, as a user would type them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace qelta::testing {

class InTempDir : public ::testing::Test {
 protected:
  InTempDir() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
  }
  ~InTempDir() override { std::filesystem::current_path(previous_); }

  std::string write(std::string_view name, std::string_view contents) {
    dir_.write(name, contents);
    return std::string(name);
  }
  static std::string read(const std::string& name) { return TempDir::read(name); }

 private:
  TempDir dir_;
  std::filesystem::path previous_;
};

}  // namespace qelta::testing
