// What only the Windows executable does, run under Wine: its standard input
// is in text mode. Takes --exe=PATH, --launcher=PATH and --line-end=crlf.
#include <gtest/gtest.h>

#include "process.hpp"
#include "program.hpp"
#include "transcript.hpp"

namespace {

TEST(WindowsTest, ByteOneAEndsInputInTextMode) {
  const RunResult result = run_process(program_command(), "3\r\n500\x1a 1\r\n");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out == screen_bytes(named_transcript("one_cycle").output) + "\r\n");
}

}  // namespace

int main(int argc, char** argv) { return run_program_tests(argc, argv); }
