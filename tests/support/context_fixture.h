// A run context on fakes: a scripted console, a fixed clock and the report kept in memory, as
// most tests of a phase and the benchmarks need it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "matrix/analysis_context.h"
#include "support/fixed_clock.h"
#include "support/matrix_rows.h"
#include "support/scripted_console.h"

namespace qelta::testing {

class ContextFixture {
 public:
  explicit ContextFixture(std::vector<std::string> typed = {}, Shown shown = Shown::Kept)
      : console_(std::move(typed), shown),
        context_(std::make_unique<AnalysisContext>(console_, clock_)) {
    context_->reportFile.openInMemory();
  }
  // A context holding the rows as its matrix (see setRows).
  static std::unique_ptr<ContextFixture> withRows(const std::vector<std::string>& rows) {
    auto fixture = std::make_unique<ContextFixture>();
    setRows(fixture->context(), rows);
    return fixture;
  }
  ContextFixture(const ContextFixture&) = delete;
  ContextFixture& operator=(const ContextFixture&) = delete;

  AnalysisContext& context() { return *context_; }
  const AnalysisContext& context() const { return *context_; }
  ScriptedConsole& console() { return console_; }
  const std::string& report() const { return context_->reportFile.contents(); }

 private:
  ScriptedConsole console_;
  FixedClock clock_;
  std::unique_ptr<AnalysisContext> context_;
};

}  // namespace qelta::testing
