// The break key: a break while the program computes ends it at the next console operation, with
// status 255; the work in between is not cut off.
#include "console/break_key.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "console/plain_console.h"

namespace qelta {
namespace {

TEST(BreakKeyDeathTest, EndsTheProgramAtTheNextConsoleWriteWithStatus255) {
  EXPECT_EXIT(
      {
        installBreakKey();
        PlainConsole console(stdin, stderr);
        console.write("before ");
        raise(SIGINT);
        std::fputs("computing ", stderr);
        console.write("never shown");
        std::fputs("after", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(kBreakExitStatus), "^before computing $");
}

TEST(BreakKeyDeathTest, EndsAWaitAtOnce) {
  EXPECT_EXIT(
      {
        installBreakKey();
        BreakableWait wait;
        raise(SIGINT);
        std::fputs("after", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(kBreakExitStatus), "^$");
}

}  // namespace
}  // namespace qelta
