// The Windows executable as a user at a console window sees it, under Wine:
// the console driver types the answers of each dialogue in dialogues/ and
// reads back the console's cells, at each console code page. Where one
// standard handle is a pipe and the other the console, the pipe carries the
// bytes of the transcripts and the console the texts.
// Takes --runner=PATH (run-console-test), --driver=PATH and --exe=PATH.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "encoding.hpp"
#include "process.hpp"
#include "program.hpp"
#include "transcript.hpp"

namespace {

std::string runner;
std::string driver;

/// A console code page, and the locale of a Windows whose console has it.
struct CodePage {
  unsigned number;
  const char* locale;
};

// 932 as a Japanese Windows has it, 65001 as its UTF-8 setting gives it, 437
// as an English Windows has it.
const CodePage code_pages[] = {{932, "ja_JP.UTF-8"}, {65001, "ja_JP.UTF-8"}, {437, "C.UTF-8"}};

/// Names the code page in test output.
void PrintTo(const CodePage& code_page, std::ostream* out) {
  *out << "code page " << code_page.number;
}

/// `path` as Wine's Windows programs name it.
std::string windows_path(const std::string& path) {
  std::string windows = "Z:" + std::filesystem::absolute(path).string();
  for (char& c : windows) c = c == '/' ? '\\' : c;
  return windows;
}

/// The program's texts and answers in `charset`, with CR LF line ends or not,
/// while the object lives.
class InForm {
 public:
  InForm(const char* charset, bool crlf) : saved_(program_under_test) {
    program_under_test.charset = charset;
    program_under_test.crlf = crlf;
  }
  ~InForm() { program_under_test = saved_; }
  InForm(const InForm&) = delete;
  InForm& operator=(const InForm&) = delete;

 private:
  ProgramUnderTest saved_;
};

/// What the console showed when the program had ended, and how it ended.
struct Shown {
  std::string screen;  // UTF-8, each row with its line end
  std::string ending;  // "exit status N", or what went wrong
};

/// Runs the program in a console at `code_page` with the driver options
/// `options` and `answers` on the driver's input, into `shown`. Skips the
/// test where it cannot run here.
void run_in_console(const CodePage& code_page, const std::vector<std::string>& options,
                    const std::string& answers, Shown& shown) {
  if (access(program_under_test.exe.c_str(), R_OK) != 0) {
    GTEST_SKIP() << program_under_test.exe
                 << " is not built (cmake --preset windows && cmake --build --preset windows)";
  }
  std::vector<std::string> command = {runner, code_page.locale, driver,
                                      "--code-page=" + std::to_string(code_page.number)};
  command.insert(command.end(), options.begin(), options.end());
  command.push_back(windows_path(program_under_test.exe));
  RunOptions run_options;
  run_options.timeout_seconds = 240;
  const RunResult result = run_process(command, answers, run_options);
  if (result.exit_status == skipped_status) GTEST_SKIP() << result.out;
  EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
  // The report's last line says how the program ended.
  const std::string& report = result.out;
  const std::size_t last_line =
      report.size() < 2 ? 0 : report.find_last_of('\n', report.size() - 2) + 1;
  shown = {report.substr(0, last_line), report.substr(last_line)};
}

/// A test's name for a dialogue or transcript at a code page.
template <typename Param>
std::string case_name(const testing::TestParamInfo<Param>& info) {
  return std::get<0>(info.param).name + "_cp" + std::to_string(std::get<1>(info.param).number);
}

class DialogueTest : public testing::TestWithParam<std::tuple<Transcript, CodePage>> {};

TEST_P(DialogueTest, TypedAnswersShowTheScreen) {
  const auto& [dialogue, code_page] = GetParam();
  ASSERT_EQ(dialogue.error, "");
  ASSERT_EQ(dialogue.inputs.size(), 1u) << "a console dialogue types one input";
  const InForm typed("UTF-8", false);
  Shown shown;
  run_in_console(code_page, {}, input_bytes(dialogue.inputs[0]), shown);
  if (IsSkipped()) return;
  EXPECT_EQ(shown.screen, screen_bytes(dialogue.output) + "\n");
  EXPECT_EQ(shown.ending, "exit status 0\n");
}

INSTANTIATE_TEST_SUITE_P(
    Dialogues, DialogueTest,
    testing::Combine(testing::ValuesIn(load_transcripts(PORONEKO_DIALOGUES_DIR)),
                     testing::ValuesIn(code_pages)),
    case_name<DialogueTest::ParamType>);

/// A transcript of tests/transcripts and which of its inputs to take.
struct TranscriptCase {
  std::string name;
  std::size_t input;
};

/// Names the transcript and its input in test output.
void PrintTo(const TranscriptCase& test_case, std::ostream* out) {
  *out << test_case.name << ", input " << test_case.input;
}

// Plain answers, and answers with full-width forms and はい.
const TranscriptCase transcript_cases[] = {{"one_cycle", 0}, {"digit_groups_and_words", 1}};

class MixedHandlesTest : public testing::TestWithParam<std::tuple<TranscriptCase, CodePage>> {};

TEST_P(MixedHandlesTest, AnswersFromAPipeScreenOnTheConsole) {
  const auto& [test_case, code_page] = GetParam();
  const Transcript transcript = named_transcript(test_case.name);
  std::string answers;
  {
    const InForm piped("CP932", true);
    answers = input_bytes(transcript.inputs.at(test_case.input));
  }
  Shown shown;
  run_in_console(code_page, {"--pipe-input"}, answers, shown);
  if (IsSkipped()) return;
  const InForm screen("UTF-8", false);
  EXPECT_EQ(shown.screen, screen_bytes(transcript.output) + "\n");
  EXPECT_EQ(shown.ending, "exit status 0\n");
}

TEST_P(MixedHandlesTest, TypedAnswersScreenThroughAPipe) {
  const auto& [test_case, code_page] = GetParam();
  const Transcript transcript = named_transcript(test_case.name);
  const std::filesystem::path output = std::filesystem::temp_directory_path() /
                                       ("poroneko-console-" + std::to_string(getpid()) + ".out");
  std::string answers;
  {
    const InForm typed("UTF-8", false);
    answers = input_bytes(transcript.inputs.at(test_case.input));
  }
  Shown shown;
  run_in_console(code_page, {"--pipe-output=" + windows_path(output.string())}, answers, shown);
  if (IsSkipped()) return;
  std::ifstream file(output, std::ios::binary);
  std::stringstream written;
  written << file.rdbuf();
  std::filesystem::remove(output);
  const InForm piped("CP932", true);
  EXPECT_TRUE(written.str() == screen_bytes(transcript.output)) << decode(written.str(), "CP932");
  EXPECT_EQ(shown.ending, "exit status 0\n");
}

// The code page where the program's texts are not the console's own.
INSTANTIATE_TEST_SUITE_P(Transcripts, MixedHandlesTest,
                         testing::Combine(testing::ValuesIn(transcript_cases),
                                          testing::Values(code_pages[2])),
                         case_name<MixedHandlesTest::ParamType>);

/// The first line where `shown` and `expected` differ, for a failure message.
std::string first_difference(const std::string& shown, const std::string& expected) {
  std::istringstream shown_lines(shown);
  std::istringstream expected_lines(expected);
  for (int line = 1;; ++line) {
    std::string a;
    std::string b;
    const bool more_shown = static_cast<bool>(std::getline(shown_lines, a));
    const bool more_expected = static_cast<bool>(std::getline(expected_lines, b));
    if (!more_shown && !more_expected) return "the lines are the same";
    if (a != b || more_shown != more_expected) {
      return "line " + std::to_string(line) + " shows \"" + a + "\", not \"" + b + "\"";
    }
  }
}

/// `screen` from just after its `count`-th input marker, up to and with the
/// next marker when `through_next` is set, else to its end.
std::string after_marker(const std::string& screen, int count, bool through_next) {
  std::size_t at = 0;
  for (int i = 0; i < count; ++i) at = screen.find("-->", at) + 3;
  if (!through_next) return screen.substr(at);
  return screen.substr(at, screen.find("-->", at) + 3 - at);
}

// Thousands of refused answers from a pipe fill the output buffer many times
// over, so that its writes end inside double-byte characters: each must
// reach the screen whole.
TEST(LongScreenTest, EveryCharacterOfALongScreenArrivesWhole) {
  constexpr int refusals = 4000;
  const std::string refusal = after_marker(named_transcript("not_a_number").output, 1, true);
  std::string answers;
  std::string expected = opening_screen();
  for (int i = 0; i < refusals; ++i) {
    answers += "abc\n";
    expected += refusal;
  }
  answers += "3 500 1\n";
  expected += after_marker(named_transcript("one_cycle").output, 1, false);
  Shown shown;
  run_in_console(code_pages[2], {"--rows=" + std::to_string(2 * refusals + 100), "--pipe-input"},
                 answers, shown);
  if (IsSkipped()) return;
  const InForm screen("UTF-8", false);
  EXPECT_TRUE(shown.screen == screen_bytes(expected) + "\n")
      << first_difference(shown.screen, screen_bytes(expected) + "\n");
  EXPECT_EQ(shown.ending, "exit status 0\n");
}

/// A way for the program to end, and what the console driver does for it.
struct Ending {
  const char* name;
  std::string answers;  // typed at the prompts
  const char* option;   // a driver option, or ""
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

const Ending endings[] = {
    {"quit", "3\n500\n1\n", ""},
    {"end_of_input", "\x1a\n", ""},
    {"ctrl_c", "", "--interrupt=ctrl-c"},
    {"ctrl_break", "", "--interrupt=ctrl-break"},
};

class TitleTest : public testing::TestWithParam<Ending> {};

// The console window bears the program's title while the dialogue runs, and
// its own again once the program has ended, however it ended.
TEST_P(TitleTest, TheOldTitleComesBack) {
  const Ending& ending = GetParam();
  std::vector<std::string> options = {"--title"};
  if (*ending.option != '\0') options.push_back(ending.option);
  const InForm typed("UTF-8", false);
  Shown shown;
  run_in_console(code_pages[0], options, ending.answers, shown);
  if (IsSkipped()) return;
  const std::string titles =
      "title while running: ぽろねこ友達還元ポイント計算\ntitle afterwards: console driver\n";
  EXPECT_TRUE(shown.screen.ends_with(titles)) << shown.screen;
  EXPECT_EQ(shown.ending.rfind("exit status ", 0), 0u) << shown.ending;
}

/// A test's name for an ending.
std::string ending_name(const testing::TestParamInfo<Ending>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Endings, TitleTest, testing::ValuesIn(endings), ending_name);

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!take_option(arg, "runner", runner) && !take_option(arg, "driver", driver) &&
        !take_option(arg, "exe", program_under_test.exe)) {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  if ((runner.empty() || driver.empty() || program_under_test.exe.empty()) &&
      !GTEST_FLAG_GET(list_tests)) {
    std::fprintf(stderr, "usage: %s --runner=PATH --driver=PATH --exe=PATH\n", argv[0]);
    return 2;
  }
  const int status = RUN_ALL_TESTS();
  // ctest reads this status as "skipped", not "passed".
  const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
  const bool all_skipped =
      tests.test_to_run_count() > 0 && tests.skipped_test_count() == tests.test_to_run_count();
  return status == 0 && all_skipped ? skipped_status : status;
}
