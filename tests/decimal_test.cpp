#include "decimal.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace {

std::string decimal(std::int64_t value) {
  char digits[max_decimal_length];
  return std::string(digits, write_decimal(digits, value));
}

TEST(DecimalTest, WritesPlainDecimal) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {-1, "-1"},
      {10, "10"},
      {-100, "-100"},
      {2147483647, "2147483647"},
      {-2147483648LL, "-2147483648"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(decimal(value), expected);
}

TEST(DecimalTest, AgreesWithToCharsAtEveryLength) {
  // Each power of ten and its neighbours, of either sign, up to the widest.
  for (std::int64_t power = 1;; power *= 10) {
    for (const std::int64_t value : {power - 1, power, power + 1, -power + 1, -power, -power - 1}) {
      char expected[max_decimal_length];
      char* end = std::to_chars(expected, expected + sizeof expected, value).ptr;
      EXPECT_EQ(decimal(value), std::string(expected, end)) << value;
    }
    if (power > std::numeric_limits<std::int64_t>::max() / 10) break;
  }
}

}  // namespace
