#include "arguments.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

Request read(std::vector<const char*> arguments, Conventions conventions) {
  arguments.insert(arguments.begin(), "poroneko-points");
  return read_arguments(static_cast<int>(arguments.size()), arguments.data(), conventions);
}

struct Case {
  std::vector<const char*> arguments;
  Action action;
  const char* refused;
};

/// Checks that each of `cases` is read as it says by `conventions`.
void expect_read(const std::vector<Case>& cases, Conventions conventions) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const Request request = read(c.arguments, conventions);
    EXPECT_EQ(request.action, c.action);
    EXPECT_EQ(request.argument, c.refused);
  }
}

TEST(ArgumentsTest, EachCommandLine) {
  const std::vector<Case> cases = {
      {{}, Action::dialogue, ""},
      {{"--help"}, Action::help, ""},
      {{"-h"}, Action::help, ""},
      {{"--version"}, Action::version, ""},
      {{"--"}, Action::refuse, "--"},
      {{"-"}, Action::refuse, "-"},
      {{""}, Action::refuse, ""},
      {{"--HELP"}, Action::refuse, "--HELP"},
      {{"--help=1"}, Action::refuse, "--help=1"},
      {{"-v"}, Action::refuse, "-v"},
      {{"3"}, Action::refuse, "3"},
      {{"--help", "x"}, Action::refuse, "x"},
      {{"--version", "--help"}, Action::refuse, "--help"},
      {{"a", "--help"}, Action::refuse, "a"},
  };
  expect_read(cases, Conventions::posix);
  expect_read(cases, Conventions::windows);
}

TEST(ArgumentsTest, WindowsAlsoTakesItsOwnHelpOptions) {
  expect_read({{{"/?"}, Action::help, ""},
               {{"-?"}, Action::help, ""},
               {{"/?", "x"}, Action::refuse, "x"},
               {{"--version", "/?"}, Action::refuse, "/?"},
               {{"/h"}, Action::refuse, "/h"},
               {{"/help"}, Action::refuse, "/help"},
               {{"/??"}, Action::refuse, "/??"},
               {{"?"}, Action::refuse, "?"}},
              Conventions::windows);
  expect_read({{{"/?"}, Action::refuse, "/?"}, {{"-?"}, Action::refuse, "-?"}}, Conventions::posix);
}

}  // namespace
