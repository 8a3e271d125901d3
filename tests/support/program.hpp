// Test helper for the tests that run the built program: which program, how
// it encodes its screen, and the expected screen in its encoding.
#pragma once

#include <string>
#include <string_view>

/// The program under test, from the command line of the test executable.
struct ProgramUnderTest {
  std::string exe;
  std::string charset = "CP932";
};

/// Set by run_program_tests before any test runs.
extern ProgramUnderTest program_under_test;

/// A test executable's main: takes --exe=PATH and --charset=NAME, then runs the tests.
int run_program_tests(int argc, char** argv);

/// `utf8` with "{website}" replaced by the configured web address, in the program's encoding.
std::string screen_bytes(std::string_view utf8);
