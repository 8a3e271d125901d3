// The built program fed more input through a pipe than its address space may
// hold: it must read it all with a few MiB of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "process.hpp"
#include "program.hpp"
#include "transcript.hpp"

namespace {

/// The cap on the program's address space.
constexpr std::size_t address_space_limit = 16 << 20;
/// Twice the cap: a program that kept its input would fail.
constexpr std::size_t input_size = 2 * address_space_limit;

/// input_size bytes of `fill`, then `tail`, handed out a MiB at a time.
class RepeatedInput {
 public:
  RepeatedInput(char fill, std::string tail) : block_(1 << 20, fill), tail_(std::move(tail)) {}

  std::string_view operator()() {
    if (left_ > 0) {
      const std::size_t size = std::min(left_, block_.size());
      left_ -= size;
      return std::string_view(block_).substr(0, size);
    }
    if (!tail_sent_) {
      tail_sent_ = true;
      return tail_;
    }
    return {};
  }

 private:
  std::string block_;
  std::string tail_;
  std::size_t left_ = input_size;
  bool tail_sent_ = false;
};

struct Case {
  const char* name;
  char body;
  const char* tail;
  std::string screen;  // UTF-8
};

TEST(LongInputTest, InputLargerThanTheAddressSpaceIsReadWhole) {
  if (program_is_emulated()) {
    GTEST_SKIP() << "the program runs in an emulator (PORONEKO_EMULATED), whose own memory "
                    "the address-space cap would limit and the peak would measure";
  }
  const std::string prompt = friend_prompt_screen();
  const std::string opening = opening_screen().substr(0, opening_screen().size() - prompt.size());
  const Case cases[] = {
      {"32 million digits", '9', "\n",
       opening + prompt + "0から2147483647までの数で入力してください\n" + prompt + "\n"},
      {"32 MiB of white space before an answer", ' ', "5",
       opening + prompt + "友達が獲得するのは何ポイントくらい？\n-->\n"},
      {"a 32 MiB line that is not a number", 'x', "\n",
       opening + prompt + "数字で入力してください\n" + prompt + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.timeout_seconds = 120;
#ifndef PORONEKO_SANITIZED
    options.address_space_limit = address_space_limit;
#endif
    RepeatedInput input(c.body, c.tail);
    const RunResult result = run_process(program_command(), std::ref(input), options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out == screen_bytes(c.screen));
#ifndef PORONEKO_SANITIZED
    EXPECT_LT(result.max_resident_kib, 8 * 1024);
#endif
  }
}

TEST(LongInputTest, FullWidthAnswersAcrossTheEndOfTheInputBufferAreAllTaken) {
  // A file is read a buffer (64 KiB) at a time, so that the answers' full-width
  // forms, of more than one byte, cross the end of the buffer at many places:
  // the bytes the reader has looked ahead at must come with the next read.
  constexpr int cycles = 20000;
  std::string answers;
  for (int i = 1; i < cycles; ++i) answers += "３人　５００ポイント　０\n";
  answers += "３人　５００ポイント　１\n";
  const std::string cycle = screen_bytes(named_transcript("one_cycle").output);
  std::string expected;
  for (int i = 0; i < cycles; ++i) expected += cycle;
  RunOptions options;
  options.input = InputKind::file;
  const RunResult result = run_process(program_command(), input_bytes(answers), options);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out == expected)
      << result.out.size() << " bytes, expected " << expected.size();
}

}  // namespace

int main(int argc, char** argv) { return run_program_tests(argc, argv); }
