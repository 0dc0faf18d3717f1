// Runs a check as an ordinary user. File permissions do not stop root, so a test of what a
// refused permission does would pass under root whatever the program did; when the tests run
// as root (as they do in CI) the check runs in a child process that has given root up for the
// user "nobody". The child works in the folder the test stands in, which must let others in.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace qelta::testing {

// Gives what `check` gives, run as an ordinary user; false when root could not be given up.
inline bool asOrdinaryUser(const std::function<bool()>& check) {
  if (geteuid() != 0) return check();
  const passwd* const nobody = getpwnam("nobody");
  const uid_t user = nobody != nullptr ? nobody->pw_uid : 65534;
  const gid_t group = nobody != nullptr ? nobody->pw_gid : 65534;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const bool dropped = setgroups(0, nullptr) == 0 && setgid(group) == 0 && setuid(user) == 0;
    _exit(dropped && check() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qelta::testing
