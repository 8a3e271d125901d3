// The process's standard input and output, the program's only contact with
// the operating system.
#pragma once

#include "console.hpp"

/// Standard input and output as a Channel.
class StandardChannel final : public Channel {
 public:
  /// Reads standard input, waiting while it is not ready; an interrupted read
  /// is retried, a failed one ends input.
  std::size_t read(char* buffer, std::size_t size) override;
  /// Writes to standard output, waiting while it is not ready; what it refuses
  /// (closed, full) is dropped. False once a pipe's reader is gone.
  bool write(std::string_view bytes) override;
};

/// True when standard output is an interactive terminal.
bool standard_output_is_terminal();
