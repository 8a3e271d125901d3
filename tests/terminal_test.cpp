// Runs the built program on a pseudo-terminal, as a person at a console
// would: each prompt must be on the screen before the answer is typed.
// Takes the options of run_program_tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#ifdef __APPLE__
#include <util.h>
#else
#include <pty.h>
#endif
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "encoding.hpp"
#include "program.hpp"

namespace {

/// The program on the far side of a pseudo-terminal, whose echo and output
/// processing are off so that the screen holds exactly the program's bytes.
class TerminalSession {
 public:
  TerminalSession() {
    const std::vector<std::string> command = program_command();
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    child_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (child_ == 0) {
      termios modes{};
      tcgetattr(STDIN_FILENO, &modes);
      modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      tcsetattr(STDIN_FILENO, TCSANOW, &modes);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~TerminalSession() {
    if (child_ > 0 && !exited_) {
      kill(child_, SIGKILL);
      wait();
    }
    if (master_ >= 0) close(master_);
  }

  bool started() const { return child_ > 0; }

  /// Waits until the screen holds `expected` more bytes or `seconds` pass;
  /// returns what arrived.
  std::string read_screen(std::size_t expected, int seconds = 10) {
    std::string screen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (screen.size() < expected) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      screen.append(buffer, static_cast<std::size_t>(got));
    }
    return screen;
  }

  /// True when nothing more arrives within `milliseconds`.
  bool quiet_for(int milliseconds) {
    pollfd fd{master_, POLLIN, 0};
    return poll(&fd, 1, milliseconds) == 0;
  }

  /// Types `line` at the terminal.
  void type(const std::string& line) {
    ASSERT_EQ(write(master_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }

  /// Waits for the program to end and returns its exit status, or -1.
  int wait() {
    int status = 0;
    if (waitpid(child_, &status, 0) != child_) return -1;
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int master_ = -1;
  pid_t child_ = -1;
  bool exited_ = false;
};

std::string opening() { return screen_bytes(opening_screen()); }

/// The screen after the first answer of the one-cycle transcript, up to the
/// points question's input marker.
std::string points_question() { return screen_bytes(screen_by_prompt("one_cycle").at(1)); }

/// The screen after the second answer, up to the quit question's input marker.
std::string result_to_quit() { return screen_bytes(screen_by_prompt("one_cycle").at(2)); }

TEST(TerminalTest, EachPromptIsShownBeforeItsAnswer) {
  TerminalSession session;
  ASSERT_TRUE(session.started());
  EXPECT_EQ(session.read_screen(opening().size()), opening());
  EXPECT_TRUE(session.quiet_for(100));
  session.type("3\n");
  EXPECT_EQ(session.read_screen(points_question().size()), points_question());
  EXPECT_TRUE(session.quiet_for(100));
  session.type("500\n");
  EXPECT_EQ(session.read_screen(result_to_quit().size()), result_to_quit());
  EXPECT_TRUE(session.quiet_for(100));
  session.type("1\n");
  EXPECT_EQ(session.wait(), 0);
}

TEST(TerminalTest, AnswersTypedAheadOnOneLineAreUsed) {
  TerminalSession session;
  ASSERT_TRUE(session.started());
  EXPECT_EQ(session.read_screen(opening().size()), opening());
  session.type("3 500 1\n");
  const std::string rest = points_question() + result_to_quit();
  EXPECT_EQ(session.read_screen(rest.size()), rest);
  EXPECT_EQ(session.wait(), 0);
}

TEST(TerminalTest, EmptyLinesDoNotBringThePromptBack) {
  TerminalSession session;
  ASSERT_TRUE(session.started());
  EXPECT_EQ(session.read_screen(opening().size()), opening());
  session.type("\n\n  \n");
  EXPECT_TRUE(session.quiet_for(200));
  session.type("3\n");
  EXPECT_EQ(session.read_screen(points_question().size()), points_question());
}

}  // namespace

int main(int argc, char** argv) { return run_program_tests(argc, argv); }
