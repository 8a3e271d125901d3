// The console programs' command line: no argument, or --help or --version
// (on Windows also /? or -? for --help).
#pragma once

#include <string_view>

/// What the command line asks the program to do.
enum class Action {
  dialogue,  ///< No argument: the dialogue.
  help,      ///< --help or -h: the usage.
  version,   ///< --version: the name and version.
  refuse,    ///< Anything else: the argument is refused.
};

/// Whose conventions a command line follows.
enum class Conventions {
  posix,    ///< Linux and macOS: the options above and no others.
  windows,  ///< Windows: /? and -? also ask for the help, as Windows programs take them.
};

/// The action, and for refuse the argument refused.
struct Request {
  Action action;
  std::string_view argument;
};

/// Reads the `count` arguments of `arguments`, the program's name first,
/// by the `conventions` of the system.
Request read_arguments(int count, const char* const* arguments, Conventions conventions);
