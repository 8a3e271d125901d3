#include "wide_integer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

constexpr std::int32_t int32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();

TEST(WideIntegerTest, ProductsPastSixtyFourBits) {
  // Worked out apart, in Python's unbounded integers.
  EXPECT_EQ((WideInteger(int32_min) * int32_min * 35).decimal(), "161409010644958576640");
  EXPECT_EQ((WideInteger(int32_min) * int32_max * 35).decimal(), "-161409010569796648960");
  EXPECT_EQ((WideInteger(int64_max) * int64_max).decimal(),
            "85070591730234615847396907784232501249");
  EXPECT_EQ((WideInteger(0) * -5).decimal(), "0");
  EXPECT_THROW(WideInteger(int64_min) * int64_min * 4, std::overflow_error);
}

TEST(WideIntegerTest, DivisionTruncatesTowardZero) {
  EXPECT_EQ(static_cast<std::int64_t>(WideInteger(int32_max) * int32_max * 35 / 100),
            1614090104946347213);
  EXPECT_EQ(static_cast<std::int64_t>(WideInteger(int32_min) * int32_max * 35 / 1000),
            -161409010569796648);
  EXPECT_EQ((WideInteger(-17) / 10).decimal(), "-1");
  EXPECT_EQ((WideInteger(-7) / 10).decimal(), "0");
}

TEST(WideIntegerTest, NarrowsOnlyWhatFits) {
  EXPECT_EQ(static_cast<std::int64_t>(WideInteger(int64_min)), int64_min);
  EXPECT_EQ(static_cast<std::int64_t>(WideInteger(int64_max)), int64_max);
  EXPECT_THROW((void)static_cast<std::int64_t>(WideInteger(int64_max) * 2), std::overflow_error);
}

}  // namespace
