#include "arguments.hpp"

Request read_arguments(int count, const char* const* arguments) {
  if (count <= 1) return {Action::dialogue, {}};
  const std::string_view first = arguments[1];
  // The options take nothing after them, so a second argument is refused.
  if (count > 2) {
    const bool first_is_option = first == "--help" || first == "-h" || first == "--version";
    return {Action::refuse, first_is_option ? arguments[2] : first};
  }
  if (first == "--help" || first == "-h") return {Action::help, {}};
  if (first == "--version") return {Action::version, {}};
  return {Action::refuse, first};
}
