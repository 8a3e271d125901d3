// Runs the built program on the transcripts under tests/transcripts and
// compares every byte it writes. Takes the options of run_program_tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "encoding.hpp"
#include "process.hpp"
#include "program.hpp"
#include "transcript.hpp"

namespace {

std::string expected_screen(const Transcript& transcript) {
  return screen_bytes(transcript.output);
}

/// The screen decoded for a readable failure message, or a note that it cannot be.
std::string readable(const std::string& bytes) {
  try {
    return decode(bytes, program_under_test.charset.c_str());
  } catch (const std::exception& error) {
    return std::string("(not valid text: ") + error.what() + ")";
  }
}

/// True when every LF on `screen` has a CR right before it.
bool every_line_end_is_crlf(const std::string& screen) {
  for (std::size_t at = screen.find('\n'); at != std::string::npos;
       at = screen.find('\n', at + 1)) {
    if (at == 0 || screen[at - 1] != '\r') return false;
  }
  return true;
}

class TranscriptTest : public testing::TestWithParam<Transcript> {};

TEST_P(TranscriptTest, ScreenAndExitStatus) {
  const Transcript& transcript = GetParam();
  ASSERT_FALSE(transcript.inputs.empty());
  const std::string expected = expected_screen(transcript);
  for (const std::string& input : transcript.inputs) {
    SCOPED_TRACE("input: " + input);
    const RunResult result = run_process(program_command(), input_bytes(input));
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out == expected) << "screen:\n"
                                        << readable(result.out) << "\nexpected:\n"
                                        << readable(expected);
    if (program_under_test.crlf) {
      EXPECT_TRUE(every_line_end_is_crlf(result.out));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Transcripts, TranscriptTest, testing::ValuesIn(load_transcripts()),
                         [](const testing::TestParamInfo<Transcript>& param) {
                           return param.param.name;
                         });

TEST(ProgramTest, ManyCyclesThroughPipesArriveWhole) {
  // Far more output than the program's buffer and the pipe hold at once.
  std::string input;
  for (int i = 0; i < 3000; ++i) input += "3 500 0\n";
  input += "3 500 1\n";
  std::string expected;
  const std::string cycle = expected_screen(named_transcript("one_cycle"));
  for (int i = 0; i < 3001; ++i) expected += cycle;
  const RunResult result = run_process(program_command(), input);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out == expected)
      << result.out.size() << " bytes, expected " << expected.size();
}

TEST(ProgramTest, OutputToAFileIsCompleteAtExit) {
  const std::string name = "poroneko_" + std::to_string(getpid());
  const std::filesystem::path in = testing::TempDir() + name + "_in.txt";
  const std::filesystem::path out = testing::TempDir() + name + "_out.txt";
  std::ofstream(in) << "3 500 1\n";
  std::string command;
  for (const std::string& word : program_command()) command += "'" + word + "' ";
  command += "<'" + in.string() + "' >'" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream file(out, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  EXPECT_TRUE(contents.str() == expected_screen(named_transcript("one_cycle")));
  std::filesystem::remove(in);
  std::filesystem::remove(out);
}

}  // namespace

int main(int argc, char** argv) { return run_program_tests(argc, argv); }
