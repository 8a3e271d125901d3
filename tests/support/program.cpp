#include "program.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "encoding.hpp"
#include "transcript.hpp"

ProgramUnderTest program_under_test;

std::vector<std::string> screen_by_prompt(const std::string& transcript) {
  const std::string screen = named_transcript(transcript).output;
  std::vector<std::string> pieces;
  std::size_t begin = 0;
  for (std::size_t marker = screen.find("-->"); marker != std::string::npos;
       marker = screen.find("-->", begin)) {
    pieces.push_back(screen.substr(begin, marker + 3 - begin));
    begin = marker + 3;
  }
  if (begin < screen.size()) pieces.push_back(screen.substr(begin));
  if (pieces.empty()) throw std::runtime_error("the transcript " + transcript + " has no screen");
  return pieces;
}

std::string opening_screen() { return screen_by_prompt("one_cycle").front(); }

std::string friend_prompt_screen() {
  const std::string opening = opening_screen();
  return opening.substr(opening.rfind('\n', opening.size() - 5) + 1);
}

namespace {

/// Set when LaunchCheck skipped every test (gtest still counts them as passed).
bool launch_impossible = false;

/// Skips every test when a launched program cannot be run here.
class LaunchCheck : public testing::Environment {
 public:
  void SetUp() override {
    const ProgramUnderTest& program = program_under_test;
    launch_impossible = true;
    if (access(program.launcher.c_str(), X_OK) != 0) {
      GTEST_SKIP() << "cannot run " << program.exe << ": its launcher " << program.launcher
                   << " is missing (install it, then configure again)";
    }
    if (access(program.exe.c_str(), R_OK) != 0) {
      GTEST_SKIP() << program.exe << " is not built";
    }
    launch_impossible = false;
  }
};

}  // namespace

bool take_option(const std::string& arg, const char* name, std::string& value) {
  const std::string prefix = std::string("--") + name + "=";
  if (arg.rfind(prefix, 0) != 0) return false;
  value = arg.substr(prefix.size());
  return true;
}

int run_program_tests(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ProgramUnderTest& program = program_under_test;
  bool launched = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string line_end;
    std::string locale;
    if (take_option(arg, "exe", program.exe) || take_option(arg, "charset", program.charset)) {
      continue;
    }
    if (take_option(arg, "locale", locale)) {
      // The program picks its encoding from these, and the test's own
      // environment may hold any of them.
      unsetenv("LC_ALL");
      unsetenv("LC_CTYPE");
      unsetenv("LANG");
      setenv("LC_ALL", locale.c_str(), 1);
      continue;
    }
    if (take_option(arg, "launcher", program.launcher)) {
      launched = true;
    } else if (take_option(arg, "line-end", line_end) && (line_end == "crlf" || line_end == "lf")) {
      program.crlf = line_end == "crlf";
    } else {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  if (program.exe.empty() && !GTEST_FLAG_GET(list_tests)) {
    std::fprintf(stderr,
                 "usage: %s --exe=PATH [--locale=NAME] [--charset=NAME] [--launcher=PATH]"
                 " [--line-end=crlf]\n",
                 argv[0]);
    return 2;
  }
  if (launched) testing::AddGlobalTestEnvironment(new LaunchCheck);
  const int status = RUN_ALL_TESTS();
  // ctest runs each test alone, and one that skipped itself must show as
  // skipped there too.
  const testing::UnitTest& run = *testing::UnitTest::GetInstance();
  const bool all_skipped =
      run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count();
  // ctest reads this status as "skipped", not "passed".
  return status == 0 && (launch_impossible || all_skipped) ? skipped_status : status;
}

bool program_is_emulated() {
  const char* value = std::getenv("PORONEKO_EMULATED");
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

std::vector<std::string> program_command() {
  if (program_under_test.launcher.empty()) return {program_under_test.exe};
  return {program_under_test.launcher, program_under_test.exe};
}

std::string screen_bytes(std::string_view utf8) {
  return screen_bytes(utf8, program_under_test.charset.c_str());
}

std::string screen_bytes(std::string_view utf8, const char* charset) {
  std::string bytes = encode(expand_placeholders(std::string(utf8)), charset);
  if (!program_under_test.crlf) return bytes;
  std::string with_cr;
  for (const char byte : bytes) {
    if (byte == '\n') with_cr += '\r';
    with_cr += byte;
  }
  return with_cr;
}
