// Test helper for the tests that run the built program: which program, how
// it encodes its screen and ends its lines, and the expected screen in that form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The program under test, from the command line of the test executable.
struct ProgramUnderTest {
  std::string exe;
  std::string charset = "CP932";
  /// A program that runs exe, such as Wine for a Windows executable, or empty.
  std::string launcher;
  /// True when each line end on the screen is CR LF, as on Windows.
  bool crlf = false;
};

/// Set by run_program_tests before any test runs.
extern ProgramUnderTest program_under_test;

/// The exit status of a test run in which every test was skipped.
constexpr int skipped_status = 77;

/// True when `arg` is --NAME=VALUE for this `name`; then sets `value` to VALUE.
bool take_option(const std::string& arg, const char* name, std::string& value);

/// A test executable's main: takes --exe=PATH, --locale=NAME (which becomes
/// LC_ALL, the other locale variables unset), --charset=NAME, --launcher=PATH
/// and --line-end=crlf, then runs the tests. With a launcher, the tests are
/// skipped when the launcher or the executable is missing.
int run_program_tests(int argc, char** argv);

/// True when the program under test runs in an emulator (qemu-user), as the
/// environment says with PORONEKO_EMULATED set and neither empty nor "0":
/// then a cap on its address space or a measure of its memory would stop or
/// measure the emulator instead.
bool program_is_emulated();

/// The command line that runs the program under test.
std::vector<std::string> program_command();

/// The screen of the transcript called `transcript` in pieces that each end
/// with a prompt's input marker "-->" (the last one maybe not), in UTF-8.
std::vector<std::string> screen_by_prompt(const std::string& transcript);
/// The screen up to the first prompt's input marker, as the transcripts show
/// it, in UTF-8 for screen_bytes.
std::string opening_screen();
/// The friend-count prompt alone, from opening_screen().
std::string friend_prompt_screen();

/// `utf8` with its placeholders filled in (expand_placeholders), in the
/// program's encoding and with its line ends.
std::string screen_bytes(std::string_view utf8);
/// screen_bytes() in `charset` instead of the program's.
std::string screen_bytes(std::string_view utf8, const char* charset);
