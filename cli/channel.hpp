// The console program's channel: the process's standard input and one of its
// output streams. These files are the program's only contact with the
// operating system: channel-posix.cpp for Linux and macOS,
// channel-win32.cpp for Windows.
#pragma once

#include "console.hpp"
#include "texts.hpp"

/// The output stream a channel writes to.
enum class OutputStream { standard_output, standard_error };

/// Standard input and `output` as a Channel.
class StandardChannel final : public Channel {
 public:
  /// A channel that reads standard input and writes to `output`.
  constexpr explicit StandardChannel(OutputStream output) : output_(output) {}

  /// Reads standard input, waiting while it is not ready; an interrupted read
  /// is retried, a failed one ends input.
  std::size_t read(char* buffer, std::size_t size) override;
  /// Writes to the output stream, waiting while it is not ready; what it
  /// refuses (closed, full) is dropped. False once a pipe's reader is gone.
  bool write(std::string_view bytes) override;

 private:
  OutputStream output_;
};

/// The texts in the encoding that this system's screen shows.
const Texts& screen_texts();
