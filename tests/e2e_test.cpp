// Runs the built program on the transcripts under tests/transcripts and
// compares every byte it writes. Takes --exe=PATH and --charset=NAME.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "encoding.hpp"
#include "process.hpp"
#include "program.hpp"

namespace {

/// One transcript: inputs that must each give the same screen.
struct Transcript {
  std::string name;
  std::vector<std::string> inputs;  // with escapes as written
  std::string output;               // UTF-8, as written
};

void PrintTo(const Transcript& transcript, std::ostream* out) { *out << transcript.name; }

/// Reads the file format: "#" comments, "input: " lines, then "output:" and
/// the expected screen up to the end of the file, less its last line end.
Transcript load_transcript(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  const std::string text = contents.str();
  Transcript transcript{path.stem().string(), {}, {}};
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (line.rfind("input: ", 0) == 0) {
      transcript.inputs.push_back(line.substr(7));
    } else if (line == "input:") {
      transcript.inputs.emplace_back();
    } else if (line == "output:") {
      transcript.output = text.substr(at);
      if (!transcript.output.empty() && transcript.output.back() == '\n') {
        transcript.output.pop_back();
      }
      break;
    }
  }
  return transcript;
}

std::vector<Transcript> load_transcripts() {
  std::vector<Transcript> transcripts;
  for (const auto& entry : std::filesystem::directory_iterator(PORONEKO_TRANSCRIPTS_DIR)) {
    if (entry.path().extension() == ".txt") transcripts.push_back(load_transcript(entry.path()));
  }
  std::sort(transcripts.begin(), transcripts.end(),
            [](const Transcript& a, const Transcript& b) { return a.name < b.name; });
  return transcripts;
}

/// Turns a written input into bytes: escapes \n \t \r \v \f \\ and \xHH
/// (a raw byte, kept as it is), and the text between them in the console encoding.
std::string input_bytes(const std::string& written) {
  std::string bytes;
  std::string text;
  auto put_raw = [&](std::string raw) {
    bytes += encode(text, program_under_test.charset.c_str()) + raw;
    text.clear();
  };
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '\\' || i + 1 == written.size()) {
      text += written[i];
      continue;
    }
    const char escape = written[++i];
    switch (escape) {
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case 'v':
        text += '\v';
        break;
      case 'f':
        text += '\f';
        break;
      case '\\':
        text += '\\';
        break;
      case 'x':
        put_raw(
            std::string(1, static_cast<char>(std::stoi(written.substr(i + 1, 2), nullptr, 16))));
        i += 2;
        break;
      default:
        throw std::runtime_error("unknown escape in transcript input: " + written);
    }
  }
  put_raw("");
  return bytes;
}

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

/// The screen of one cycle with the answers 3, 500 and a quit answer.
std::string one_cycle_screen() {
  return expected_screen(
      load_transcript(std::filesystem::path(PORONEKO_TRANSCRIPTS_DIR) / "one_cycle.txt"));
}

TEST(ProgramTest, ManyCyclesThroughPipesArriveWhole) {
  // Far more output than the program's buffer and the pipe hold at once.
  std::string input;
  for (int i = 0; i < 3000; ++i) input += "3 500 0\n";
  input += "3 500 1\n";
  std::string expected;
  const std::string cycle = one_cycle_screen();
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
  EXPECT_TRUE(contents.str() == one_cycle_screen());
  std::filesystem::remove(in);
  std::filesystem::remove(out);
}

TEST(WindowsTest, ByteOneAEndsInputInTextMode) {
  if (!program_under_test.crlf) GTEST_SKIP() << "only Windows text-mode input ends at 0x1A";
  const RunResult result = run_process(program_command(), "3\r\n500\x1a 1\r\n");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out == one_cycle_screen() + "\r\n");
}

}  // namespace

int main(int argc, char** argv) { return run_program_tests(argc, argv); }
