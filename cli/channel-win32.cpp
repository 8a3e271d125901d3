#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "channel.hpp"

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
  const HANDLE output =
      GetStdHandle(output_ == OutputStream::standard_error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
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

const Texts& screen_texts() { return cp932_texts; }
