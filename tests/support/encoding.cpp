#include "encoding.hpp"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

std::string convert(std::string_view text, const char* from, const char* to) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  std::string input(text);
  std::string output(input.size() * 4 + 16, '\0');
  char* in = input.data();
  std::size_t in_left = input.size();
  char* out = output.data();
  std::size_t out_left = output.size();
  const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
  const int error = errno;
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) {
    throw std::runtime_error("iconv failed at byte " + std::to_string(input.size() - in_left) +
                             ": " + std::strerror(error));
  }
  output.resize(output.size() - out_left);
  return output;
}

}  // namespace

std::string encode(std::string_view utf8, const char* charset) {
  return convert(utf8, "UTF-8", charset);
}

std::string decode(std::string_view bytes, const char* charset) {
  return convert(bytes, charset, "UTF-8");
}
