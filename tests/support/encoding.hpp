// Test helper: re-encodes UTF-8 text as the build machine's iconv does, an
// encoder independent of the compiler that encoded the program's texts.
// CP932 comes from a table that iconv wrote as the tests were built
// (cp932_table.cmake), so that the tests need no iconv where they run.
#pragma once

#include <string>
#include <string_view>

/// `utf8` in `charset` ("CP932" or "UTF-8"); throws std::runtime_error if it cannot be encoded.
std::string encode(std::string_view utf8, const char* charset = "CP932");

/// `bytes` in `charset` as UTF-8; throws std::runtime_error if they are not valid text.
std::string decode(std::string_view bytes, const char* charset = "CP932");
