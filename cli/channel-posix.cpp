#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "channel.hpp"
#include "locale.hpp"
#ifdef __APPLE__
#include <sys/select.h>
#endif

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
  const int fd = output_ == OutputStream::standard_error ? STDERR_FILENO : STDOUT_FILENO;
  while (!bytes.empty()) {
    const ssize_t written =
        ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), SSIZE_MAX));
    if (written > 0) {
      bytes.remove_prefix(std::min(static_cast<std::size_t>(written), bytes.size()));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EPIPE) return false;
    if (written < 0 && would_block(errno) && wait_until_ready(fd, POLLOUT)) continue;
    // The program has no way to report a lost text and carries on without it.
    return true;
  }
  return true;
}

const Texts& screen_texts() {
  // The locale's name alone decides: setlocale() would cost time at every
  // start, and fails where the named locale is not installed although the
  // terminal is UTF-8 all the same.
  const std::string_view locale =
      character_locale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  return is_utf8_locale(locale) ? utf8_texts : cp932_texts;
}
