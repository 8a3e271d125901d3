// Test helper: re-encodes UTF-8 text with the C library's iconv, an encoder
// independent of the compiler that encoded the program's texts.
#pragma once

#include <string>
#include <string_view>

/// `utf8` in `charset` (for example "CP932"); throws std::runtime_error if it cannot be encoded.
std::string encode(std::string_view utf8, const char* charset = "CP932");

/// `bytes` in `charset` as UTF-8; throws std::runtime_error if they are not valid text.
std::string decode(std::string_view bytes, const char* charset = "CP932");
