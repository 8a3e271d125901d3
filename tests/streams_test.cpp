// The built program with broken or hostile standard streams: it must never
// crash, hang or write to standard error.
#include <gtest/gtest.h>
#include <signal.h>

#include "process.hpp"
#include "program.hpp"

namespace {

RunResult run_with(const std::string& input, RunOptions options) {
  return run_process(program_command(), input, options);
}

TEST(StreamsTest, LostOutputDoesNotChangeTheDialogue) {
  for (const OutputKind output : {OutputKind::closed, OutputKind::full_device}) {
    SCOPED_TRACE(output == OutputKind::closed ? "output closed" : "output full");
    RunOptions options;
    options.output = output;
    // Input stays open: the program must end by its quit answer, not by end of input.
    options.keep_input_open = true;
    options.timeout_seconds = 20;
    const RunResult result = run_with("3 500 0\n150 333 x\n1\n", options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
  }
}

TEST(StreamsTest, BrokenPipeEndsTheProgramByItsSignal) {
  RunOptions options;
  options.output = OutputKind::broken_pipe;
  options.keep_input_open = true;
  options.timeout_seconds = 20;
  const RunResult result = run_with("3 500 0\n", options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.signal, SIGPIPE);
  EXPECT_EQ(result.err, "");
}

TEST(StreamsTest, UnreadableInputCountsAsEndOfInput) {
  const std::string expected =
      screen_bytes(std::string(opening_screen) + friend_prompt_screen + "\n");
  for (const InputKind input : {InputKind::closed, InputKind::directory}) {
    SCOPED_TRACE(input == InputKind::closed ? "input closed" : "input a directory");
    RunOptions options;
    options.input = input;
    options.timeout_seconds = 20;
    const RunResult result = run_with("", options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out == expected);
  }
}

}  // namespace

int main(int argc, char** argv) { return run_program_tests(argc, argv); }
