#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "channel.hpp"

// The texts are CP932. A console gets them through the console API as
// UTF-16, so that it shows them whatever its code page; pipes and files get
// the CP932 bytes. Each standard handle is looked at on its own.

namespace {

/// The code page of the texts and of the answers as the reader takes them.
constexpr UINT texts_code_page = 932;

/// True when `handle` is a console (input buffer or screen).
bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

/// What became of a text handed to an output.
enum class Sent {
  all,          ///< Every byte was written.
  dropped,      ///< The output refused it (closed, full); the rest is lost.
  reader_gone,  ///< The pipe's reader has gone and nothing can arrive any more.
};

/// Writes `size` bytes to the pipe or file `output` as they are.
Sent write_file(HANDLE output, const char* bytes, std::size_t size) {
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

/// The most CP932 bytes written to a screen at a time, with a held lead byte.
constexpr std::size_t screen_chunk = 16 * 1024;

/// A DBCS lead byte that ended the last text written to each output stream,
/// 0 for none: it is written with the first byte of the next text.
char held_lead[2] = {};

/// Writes the CP932 bytes to the console screen `screen` as UTF-16, after the
/// lead byte `held` left by the last write; a lead byte at the end is left
/// in `held` for the next.
Sent write_screen(HANDLE screen, const char* bytes, std::size_t size, char& held) {
  static char joined[screen_chunk + 1];
  static wchar_t wide[screen_chunk + 1];
  std::size_t used = 0;
  if (held != 0) joined[used++] = held;
  std::memcpy(joined + used, bytes, size);
  used += size;
  // Where the last character starts decides whether the last byte is a lead
  // byte: a trail byte may look like one.
  std::size_t complete = 0;
  while (complete < used) {
    const bool lead = IsDBCSLeadByteEx(texts_code_page, static_cast<BYTE>(joined[complete]));
    if (lead && complete + 1 == used) break;
    complete += lead ? 2 : 1;
  }
  held = complete < used ? joined[complete] : 0;
  if (complete == 0) return Sent::all;
  const int length = MultiByteToWideChar(texts_code_page, 0, joined, static_cast<int>(complete),
                                         wide, static_cast<int>(sizeof wide / sizeof *wide));
  if (length <= 0) return Sent::dropped;
  for (DWORD at = 0; at < static_cast<DWORD>(length);) {
    DWORD written = 0;
    if (!WriteConsoleW(screen, wide + at, static_cast<DWORD>(length) - at, &written, nullptr) ||
        written == 0) {
      return Sent::dropped;
    }
    at += written;
  }
  return Sent::all;
}

/// The most UTF-16 units taken from the console at a time.
constexpr std::size_t keyboard_chunk = 4096;

/// Console input converted to CP932 and not yet handed out, and the state
/// that lasts from one console read to the next.
struct Keyboard {
  char bytes[2 * (keyboard_chunk + 1)] = {};
  std::size_t begin = 0;
  std::size_t end = 0;
  /// A unit that the next read completes: a CR before its LF, or the first
  /// half of a surrogate pair. 0 for none.
  wchar_t held = 0;
  /// Set once a Ctrl-Z has ended input.
  bool ended = false;
};

Keyboard keyboard;

/// Gives the characters that Wine and Windows convert differently, or not
/// at all, the CP932 form the reader takes: the minus sign becomes the
/// full-width hyphen-minus, the no-break space a space.
void map_for_code_page(wchar_t* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == L'\u2212') text[i] = L'\uFF0D';
    if (text[i] == L'\u00A0') text[i] = L' ';
  }
}

/// Removes each CR that stands before an LF; returns the new length.
std::size_t drop_cr_before_lf(wchar_t* text, std::size_t length) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == L'\r' && i + 1 < length && text[i + 1] == L'\n') continue;
    text[kept++] = text[i];
  }
  return kept;
}

/// Reads the next piece of console input into `keyboard.bytes` as CP932;
/// false when input has ended.
bool read_keyboard(HANDLE input) {
  static wchar_t wide[keyboard_chunk + 1];
  for (;;) {
    std::size_t length = 0;
    if (keyboard.held != 0) wide[length++] = keyboard.held;
    keyboard.held = 0;
    DWORD got = 0;
    if (!ReadConsoleW(input, wide + length, keyboard_chunk, &got, nullptr) || got == 0) {
      return false;
    }
    length += got;
    // A Ctrl-Z ends input where it stands, after what came before it.
    const wchar_t* stop = std::find(wide, wide + length, L'\x1a');
    keyboard.ended = stop != wide + length;
    length = static_cast<std::size_t>(stop - wide);
    const wchar_t last = length > 0 ? wide[length - 1] : 0;
    if (!keyboard.ended && (last == L'\r' || IS_HIGH_SURROGATE(last))) {
      keyboard.held = last;
      --length;
    }
    map_for_code_page(wide, length);
    length = drop_cr_before_lf(wide, length);
    if (length == 0 && !keyboard.ended) continue;
    // What CP932 cannot hold becomes '?', which is not part of a number.
    const int converted =
        length == 0 ? 0
                    : WideCharToMultiByte(texts_code_page, WC_NO_BEST_FIT_CHARS, wide,
                                          static_cast<int>(length), keyboard.bytes,
                                          static_cast<int>(sizeof keyboard.bytes), "?", nullptr);
    keyboard.begin = 0;
    keyboard.end = converted > 0 ? static_cast<std::size_t>(converted) : 0;
    return keyboard.end > 0;
  }
}

/// Reads the console `input` into `buffer`: what the last console read left
/// over first, then a new one.
std::size_t read_console(HANDLE input, char* buffer, std::size_t size) {
  if (keyboard.begin == keyboard.end && (keyboard.ended || !read_keyboard(input))) return 0;
  const std::size_t count = std::min(size, keyboard.end - keyboard.begin);
  std::memcpy(buffer, keyboard.bytes + keyboard.begin, count);
  keyboard.begin += count;
  return count;
}

}  // namespace

std::size_t StandardChannel::read(char* buffer, std::size_t size) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (is_console(input)) return read_console(input, buffer, size);
  // Other input is in the C runtime's text mode: reading turns CR LF into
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
  // which would also convert the bytes on their way to a console. A CP932
  // trail byte is never an LF, so this leaves the characters whole.
  static char with_cr[screen_chunk];
  const bool errors = output_ == OutputStream::standard_error;
  const HANDLE output = GetStdHandle(errors ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  const bool screen = is_console(output);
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
    const Sent sent = screen ? write_screen(output, with_cr, used, held_lead[errors ? 1 : 0])
                             : write_file(output, with_cr, used);
    if (sent != Sent::all) return sent != Sent::reader_gone;
  }
  return true;
}

const Texts& screen_texts() { return cp932_texts; }
