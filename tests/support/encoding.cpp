#include "encoding.hpp"

#include <cstddef>
#include <map>
#include <stdexcept>

namespace {

#include "cp932_table.inc"

/// The map that `pairs`, lines of "FROM\tTO\n", make from each FROM to its TO.
template <std::size_t size>
std::map<std::string, std::string> map_of(const unsigned char (&pairs)[size]) {
  std::map<std::string, std::string> map;
  std::string line;
  for (const unsigned char byte : pairs) {
    if (byte != '\n') {
      line += static_cast<char>(byte);
      continue;
    }
    const std::size_t tab = line.find('\t');
    map.emplace(line.substr(0, tab), line.substr(tab + 1));
    line.clear();
  }
  return map;
}

/// CP932 apart from ASCII, which is the same in both encodings, in both directions.
struct Cp932Table {
  std::map<std::string, std::string> to_utf8 = map_of(cp932_decoded);
  std::map<std::string, std::string> from_utf8 = map_of(cp932_encoded);
};

const Cp932Table& cp932_table() {
  static const Cp932Table table;
  return table;
}

[[noreturn]] void fail(const char* what, std::size_t at) {
  throw std::runtime_error(std::string(what) + " at byte " + std::to_string(at));
}

/// The length of the UTF-8 character at `at` in `text`: 1 to 4 bytes, the
/// shortest form, no surrogate, nothing past U+10FFFF; throws otherwise.
std::size_t utf8_length_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t index) {
    return index < text.size() ? static_cast<unsigned char>(text[index]) : 0U;
  };
  const unsigned lead = byte(at);
  const std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  if (length == 0) fail("invalid UTF-8", at);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) fail("invalid or incomplete UTF-8", at);
  }
  // The second byte's range rules out overlong forms, surrogates and too high a value.
  const unsigned second = byte(at + 1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
    fail("invalid UTF-8", at);
  }
  return length;
}

/// `utf8` itself, once it has been checked to be valid.
std::string checked_utf8(std::string_view utf8) {
  std::size_t at = 0;
  while (at < utf8.size()) at += utf8_length_at(utf8, at);
  return std::string(utf8);
}

std::string utf8_to_cp932(std::string_view utf8) {
  const Cp932Table& table = cp932_table();
  std::string bytes;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = utf8_length_at(utf8, at);
    const std::string character(utf8.substr(at, length));
    if (length == 1) {
      bytes += character;
    } else if (const auto found = table.from_utf8.find(character); found != table.from_utf8.end()) {
      bytes += found->second;
    } else {
      fail("a character that CP932 lacks", at);
    }
    at += length;
  }
  return bytes;
}

std::string cp932_to_utf8(std::string_view bytes) {
  const Cp932Table& table = cp932_table();
  std::string utf8;
  for (std::size_t at = 0; at < bytes.size();) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      utf8 += bytes[at++];
      continue;
    }
    // A byte alone, or a lead byte with its trail byte.
    auto entry = table.to_utf8.find(std::string(bytes.substr(at, 1)));
    if (entry == table.to_utf8.end()) entry = table.to_utf8.find(std::string(bytes.substr(at, 2)));
    if (entry == table.to_utf8.end()) fail("invalid or incomplete CP932", at);
    utf8 += entry->second;
    at += entry->first.size();
  }
  return utf8;
}

[[noreturn]] void unknown(const char* charset) {
  throw std::runtime_error(std::string("the tests know no charset ") + charset);
}

}  // namespace

std::string encode(std::string_view utf8, const char* charset) {
  if (std::string_view(charset) == "UTF-8") return checked_utf8(utf8);
  if (std::string_view(charset) == "CP932") return utf8_to_cp932(utf8);
  unknown(charset);
}

std::string decode(std::string_view bytes, const char* charset) {
  if (std::string_view(charset) == "UTF-8") return checked_utf8(bytes);
  if (std::string_view(charset) == "CP932") return cp932_to_utf8(bytes);
  unknown(charset);
}
