#include "platform.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// Standard input and output are in the C runtime's text mode: reading turns
// CR LF into LF and ends input at a byte 0x1A, writing turns LF into CR LF.
constexpr std::size_t largest_transfer = INT_MAX;
long read_input(char* buffer, std::size_t size) {
  return _read(0, buffer, static_cast<unsigned>(size));
}
long write_output(const char* bytes, std::size_t size) {
  return _write(1, bytes, static_cast<unsigned>(size));
}
bool output_is_terminal() { return _isatty(1) != 0; }
#else
constexpr std::size_t largest_transfer = SSIZE_MAX;
long read_input(char* buffer, std::size_t size) { return ::read(STDIN_FILENO, buffer, size); }
long write_output(const char* bytes, std::size_t size) {
  return ::write(STDOUT_FILENO, bytes, size);
}
bool output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }
#endif

}  // namespace

std::size_t StandardChannel::read(char* buffer, std::size_t size) {
  size = std::min(size, largest_transfer);
  for (;;) {
    const long got = read_input(buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

void StandardChannel::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const long written = write_output(bytes.data(), std::min(bytes.size(), largest_transfer));
    if (written < 0 && errno == EINTR) continue;
    // The program has no way to report a lost text and carries on without it.
    if (written <= 0) return;
    bytes.remove_prefix(std::min(static_cast<std::size_t>(written), bytes.size()));
  }
}

bool standard_output_is_terminal() { return output_is_terminal(); }
