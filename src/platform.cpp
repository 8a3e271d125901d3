#include "platform.hpp"

#include <unistd.h>

#include <cerrno>

std::size_t StandardChannel::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

void StandardChannel::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // The program has no way to report a lost text and carries on without it.
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }
