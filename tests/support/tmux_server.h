// A tmux server on a private socket of its own, for the tests that drive the program on a real
// terminal: each test's panes live and die with it and never touch anyone's own sessions.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

namespace qelta {

// What `command` writes on standard output; empty when it cannot be started.
inline std::string commandOutput(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, count);
    }
    pclose(pipe);
  }
  return output;
}

class TmuxServer {
 public:
  explicit TmuxServer(std::string socket) : socket_(std::move(socket)) {}
  ~TmuxServer() { tmux("kill-server"); }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  const std::string& socket() const { return socket_; }
  std::string tmux(const std::string& arguments) const {
    return commandOutput("tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>/dev/null");
  }
  void keys(const std::string& keys) const { tmux("send-keys -t qelta " + keys); }

 private:
  std::string socket_;
};

}  // namespace qelta
