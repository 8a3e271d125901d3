#include "arguments.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

Request read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "poroneko-points");
  return read_arguments(static_cast<int>(arguments.size()), arguments.data());
}

TEST(ArgumentsTest, EachCommandLine) {
  struct Case {
    std::vector<const char*> arguments;
    Action action;
    const char* refused;
  };
  const Case cases[] = {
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
  for (const Case& c : cases) {
    const Request request = read(c.arguments);
    EXPECT_EQ(request.action, c.action) << c.arguments.size();
    EXPECT_EQ(request.argument, c.refused);
  }
}

}  // namespace
