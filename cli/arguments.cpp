#include "arguments.hpp"

namespace {

/// What the option `argument` asks for, or Action::refuse for anything else.
Action option_action(std::string_view argument, Conventions conventions) {
  if (argument == "--help" || argument == "-h") return Action::help;
  if (conventions == Conventions::windows && (argument == "/?" || argument == "-?")) {
    return Action::help;
  }
  if (argument == "--version") return Action::version;
  return Action::refuse;
}

}  // namespace

Request read_arguments(int count, const char* const* arguments, Conventions conventions) {
  if (count <= 1) return {Action::dialogue, {}};
  const std::string_view first = arguments[1];
  const Action action = option_action(first, conventions);
  if (action == Action::refuse) return {Action::refuse, first};
  // The options take nothing after them, so a second argument is refused.
  if (count > 2) return {Action::refuse, arguments[2]};
  return {action, {}};
}
