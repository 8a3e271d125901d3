// The console programs' command line: no argument, or --help or --version.
#pragma once

#include <string_view>

/// What the command line asks the program to do.
enum class Action {
  dialogue,  ///< No argument: the dialogue.
  help,      ///< --help or -h: the usage.
  version,   ///< --version: the name and version.
  refuse,    ///< Anything else: the argument is refused.
};

/// The action, and for refuse the argument refused.
struct Request {
  Action action;
  std::string_view argument;
};

/// Reads the `count` arguments of `arguments`, the program's name first.
Request read_arguments(int count, const char* const* arguments);
