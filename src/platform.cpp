#include "platform.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#ifdef __APPLE__
#include <sys/select.h>
#endif
#endif

#ifdef _WIN32

namespace {

/// What became of a text handed to standard output.
enum class Sent {
  all,          ///< Every byte was written.
  dropped,      ///< The output refused it (closed, full); the rest is lost.
  reader_gone,  ///< The pipe's reader has gone and nothing can arrive any more.
};

/// Writes `size` bytes to `output` as they are; the console converts nothing.
Sent write_all(HANDLE output, const char* bytes, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD count = static_cast<DWORD>(std::min<std::size_t>(size, INT_MAX));
    if (!WriteFile(output, bytes, count, &written, nullptr)) {
      const DWORD error = GetLastError();
      const bool gone =
          error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED;
      return gone ? Sent::reader_gone : Sent::dropped;
    }
    if (written == 0) return Sent::dropped;
    bytes += written;
    size -= std::min<std::size_t>(written, size);
  }
  return Sent::all;
}

}  // namespace

std::size_t StandardChannel::read(char* buffer, std::size_t size) {
  // Standard input is in the C runtime's text mode: reading turns CR LF into
  // LF and ends input at a byte 0x1A.
  const unsigned count = static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX));
  for (;;) {
    const int got = _read(0, buffer, count);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

bool StandardChannel::write(std::string_view bytes) {
  // Each LF goes out as CR LF, put in here rather than by the C runtime,
  // which would also convert the bytes on their way to a console.
  static char with_cr[16 * 1024];
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  while (!bytes.empty()) {
    // Fill the buffer, keeping room for one more line end at every step.
    std::size_t used = 0;
    while (!bytes.empty() && used + 2 <= sizeof with_cr) {
      const std::size_t line = std::min(bytes.find('\n'), bytes.size());
      const std::size_t taken = std::min(line, sizeof with_cr - used - 2);
      std::memcpy(with_cr + used, bytes.data(), taken);
      used += taken;
      bytes.remove_prefix(taken);
      if (taken < line) break;
      if (!bytes.empty()) {
        with_cr[used++] = '\r';
        with_cr[used++] = '\n';
        bytes.remove_prefix(1);
      }
    }
    const Sent sent = write_all(output, with_cr, used);
    if (sent != Sent::all) return sent != Sent::reader_gone;
  }
  return true;
}

bool standard_output_is_terminal() { return _isatty(1) != 0; }

#else

namespace {

/// True when `error` means that the descriptor, in non-blocking mode, is not ready yet.
bool would_block(int error) {
#if EAGAIN != EWOULDBLOCK
  if (error == EWOULDBLOCK) return true;
#endif
  return error == EAGAIN;
}

#ifdef __APPLE__
/// wait_until_ready() with select(), which handles terminals where poll() does not.
bool select_until_ready(int fd, bool for_output) {
  for (;;) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    const int ready = ::select(fd + 1, for_output ? nullptr : &set, for_output ? &set : nullptr,
                               nullptr, nullptr);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}
#endif

/// Waits, without a time limit, until `fd` takes `events` (POLLIN or POLLOUT)
/// without blocking; a hang-up counts as ready, an error as failure.
bool wait_until_ready(int fd, short events) {
#ifdef __APPLE__
  if (::isatty(fd) == 1) return select_until_ready(fd, events == POLLOUT);
#endif
  pollfd entry{fd, events, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, -1);
    if (ready > 0) return (entry.revents & (POLLERR | POLLNVAL)) == 0;
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

// A descriptor another process left in non-blocking mode stays so (the mode
// is shared); the program waits where it is not ready.

std::size_t StandardChannel::read(char* buffer, std::size_t size) {
  size = std::min<std::size_t>(size, SSIZE_MAX);
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    if (!would_block(errno) || !wait_until_ready(STDIN_FILENO, POLLIN)) return 0;
  }
}

bool StandardChannel::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        ::write(STDOUT_FILENO, bytes.data(), std::min<std::size_t>(bytes.size(), SSIZE_MAX));
    if (written > 0) {
      bytes.remove_prefix(std::min(static_cast<std::size_t>(written), bytes.size()));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EPIPE) return false;
    if (written < 0 && would_block(errno) && wait_until_ready(STDOUT_FILENO, POLLOUT)) continue;
    // The program has no way to report a lost text and carries on without it.
    return true;
  }
  return true;
}

bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

#endif
