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
    if (output == OutputKind::full_device && !full_device_exists()) {
      GTEST_SKIP() << "ran with output closed only: this system has no " << full_device_path;
    }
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

/// `cycles` cycles of answers, each going on to the next, and a last one that quits.
std::string answers(int cycles) {
  std::string input;
  for (int i = 1; i < cycles; ++i) input += "3 500 0\n";
  return input + "3 500 1\n";
}

/// Runs the program on `input` with `options`, expecting what an ordinary run
/// of the same input gives: the same screen, status 0, nothing on standard error.
RunResult expect_ordinary_run(const std::string& input, const RunOptions& options) {
  const RunResult ordinary = run_with(input, {});
  EXPECT_EQ(ordinary.exit_status, 0);
  const RunResult result = run_with(input, options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out == ordinary.out)
      << result.out.size() << " bytes, expected " << ordinary.out.size();
  return result;
}

/// Expects that a run used much less processor time than it lasted: it waited, not spun.
void expect_mostly_waited(const RunResult& result) {
  EXPECT_LT(result.cpu_seconds, result.elapsed_seconds / 4)
      << "processor time, in a run of " << result.elapsed_seconds << " s";
}

TEST(StreamsTest, NonBlockingOutputReadSlowlyLosesNothing) {
  RunOptions options;
  options.nonblocking_output = true;
  options.output_read_size = 16 * 1024;
  options.output_read_pause_ms = 2;
  expect_mostly_waited(expect_ordinary_run(answers(5000), options));
}

TEST(StreamsTest, NonBlockingInputWaitsForLateAnswers) {
  RunOptions options;
  options.nonblocking_input = true;
  options.input_delay_ms = 500;
  expect_mostly_waited(expect_ordinary_run(answers(2), options));
}

TEST(StreamsTest, AReaderThatGoesAwayEndsTheProgram) {
  // Answers without end, SIGPIPE ignored: only the failed write can end the run.
  std::string block;
  for (int i = 0; i < 1000; ++i) block += "3 500 0\n";
  RunOptions options;
  options.sigpipe_ignored = true;
  options.output_limit = 100;
  options.keep_input_open = true;
  options.timeout_seconds = 30;
  const RunResult result = run_process(
      program_command(), [&]() -> std::string_view { return block; }, options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
}

// A sanitizer's run-time needs more stack than the program itself, so a
// sanitized build has no such test.
#ifndef PORONEKO_SANITIZED
TEST(StreamsTest, TheDialogueRunsOnASmallStack) {
  if (program_is_emulated()) {
    GTEST_SKIP() << "the program runs in an emulator (PORONEKO_EMULATED), whose own stack "
                    "the limit would cap";
  }
  RunOptions options;
  options.stack_limit = 64 * 1024;
  expect_ordinary_run(answers(3), options);
}
#endif

TEST(StreamsTest, UnreadableInputCountsAsEndOfInput) {
  const std::string expected = screen_bytes(opening_screen() + "\n");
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
