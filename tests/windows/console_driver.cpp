// A Windows user at a console, for the tests: opens a console of its own,
// starts a program in it, types answers as key events, and writes what the
// console's cells then show to its standard output, as UTF-8.
//   console_driver PROGRAM.exe < ANSWERS
// Each line of ANSWERS (UTF-8) is typed, then Enter, once the screen shows
// one more input marker "-->" than before it. When the program has ended, the
// screen follows, row by row without trailing blanks, and a line
// "exit status N". Exits with 0 when that much could be done, 1 otherwise.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Wide enough that no line of the program wraps, high enough for a few cycles.
constexpr SHORT screen_width = 200;
constexpr SHORT screen_height = 300;
// How long to wait for a prompt, or for the program to end, before giving up.
constexpr DWORD patience_ms = 60000;
constexpr DWORD poll_ms = 50;

/// Everything readable from `handle`.
std::string read_all(HANDLE handle) {
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    bytes.append(buffer, got);
  }
  return bytes;
}

/// Writes `bytes` to `handle`, as far as it takes them.
void write_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0) {
      return;
    }
    bytes.remove_prefix(written);
  }
}

/// `utf8` as UTF-16.
std::wstring widen(std::string_view utf8) {
  const int length = static_cast<int>(utf8.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

/// `wide` as UTF-8.
std::string narrow(std::wstring_view wide) {
  const int length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

/// Opens the console's input ("CONIN$") or screen ("CONOUT$"), for the program to inherit.
HANDLE open_console(const wchar_t* name) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherited, OPEN_EXISTING, 0, nullptr);
}

/// The screen's rows as the cells hold them, each without its trailing blanks,
/// up to the last row that is not blank.
std::vector<std::wstring> screen_rows(HANDLE screen) {
  std::vector<std::wstring> rows;
  std::size_t used = 0;
  for (SHORT y = 0; y < screen_height; ++y) {
    std::wstring row(static_cast<std::size_t>(screen_width), L' ');
    DWORD got = 0;
    if (!ReadConsoleOutputCharacterW(screen, row.data(), screen_width, COORD{0, y}, &got)) got = 0;
    row.resize(got);
    row.erase(row.find_last_not_of(L' ') + 1);
    if (!row.empty()) used = rows.size() + 1;
    rows.push_back(row);
  }
  rows.resize(used);
  return rows;
}

/// How many input markers the screen shows.
std::size_t markers_on(HANDLE screen) {
  std::size_t count = 0;
  for (const std::wstring& row : screen_rows(screen)) {
    for (std::size_t at = row.find(L"-->"); at != std::wstring::npos;
         at = row.find(L"-->", at + 3)) {
      ++count;
    }
  }
  return count;
}

/// One key going down or up. A character without a key of its own, such as
/// a full-width digit, comes as an input method hands it over: the character
/// with no virtual key.
INPUT_RECORD key_event(wchar_t character, bool down) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  key.bKeyDown = down;
  key.wRepeatCount = 1;
  key.uChar.UnicodeChar = character;
  if (character == L'\r') {
    key.wVirtualKeyCode = VK_RETURN;
    key.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC));
  } else if (character < 0x80) {
    const SHORT scan = VkKeyScanW(character);
    if (scan != -1) {
      key.wVirtualKeyCode = static_cast<WORD>(scan & 0xFF);
      key.wVirtualScanCode =
          static_cast<WORD>(MapVirtualKeyW(key.wVirtualKeyCode, MAPVK_VK_TO_VSC));
      if (scan & 0x100) key.dwControlKeyState = SHIFT_PRESSED;
    }
  }
  return record;
}

/// Types `line` and Enter into the console's input.
bool type_line(HANDLE input, std::wstring_view line) {
  std::vector<INPUT_RECORD> records;
  for (const wchar_t character : std::wstring(line) + L"\r") {
    records.push_back(key_event(character, true));
    records.push_back(key_event(character, false));
  }
  DWORD written = 0;
  return WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written) &&
         written == records.size();
}

/// Waits until the screen shows at least `count` input markers, or the program ends.
bool wait_for_markers(HANDLE screen, HANDLE program, std::size_t count) {
  for (DWORD waited = 0; waited < patience_ms; waited += poll_ms) {
    if (markers_on(screen) >= count) return true;
    if (WaitForSingleObject(program, 0) == WAIT_OBJECT_0) return false;
    Sleep(poll_ms);
  }
  return false;
}

/// Starts `program` in this console, its standard handles on `input` and `screen`.
HANDLE start(const std::wstring& program, HANDLE input, HANDLE screen) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = screen;
  startup.hStdError = screen;
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + program + L"\"";
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
  if (argc != 2) {
    write_all(report, "usage: console_driver PROGRAM.exe < ANSWERS\n");
    return 1;
  }
  const std::wstring answers = widen(read_all(GetStdHandle(STD_INPUT_HANDLE)));
  // A console of its own, as a program started from the desktop gets.
  FreeConsole();
  if (!AllocConsole()) {
    write_all(report, "cannot open a console\n");
    return 1;
  }
  const HANDLE input = open_console(L"CONIN$");
  const HANDLE screen = open_console(L"CONOUT$");
  SetConsoleScreenBufferSize(screen, COORD{screen_width, screen_height});
  const HANDLE program = start(argv[1], input, screen);
  if (program == nullptr) {
    write_all(report, "cannot start " + narrow(argv[1]) + "\n");
    return 1;
  }

  std::size_t typed = 0;
  for (std::size_t at = 0; at < answers.size(); ++typed) {
    const std::size_t end = std::min(answers.find(L'\n', at), answers.size());
    if (!wait_for_markers(screen, program, typed + 1)) break;
    if (!type_line(input, std::wstring_view(answers).substr(at, end - at))) break;
    at = end + 1;
  }
  const bool ended = WaitForSingleObject(program, patience_ms) == WAIT_OBJECT_0;
  std::string shown;
  for (const std::wstring& row : screen_rows(screen)) shown += narrow(row) + "\n";
  DWORD status = 0;
  if (!ended) {
    TerminateProcess(program, 1);
    shown += "still running\n";
  } else if (GetExitCodeProcess(program, &status)) {
    shown += "exit status " + std::to_string(status) + "\n";
  }
  write_all(report, shown);
  return 0;
}
