// Integers in plain decimal, written by the program itself: some C++
// runtimes (libc++ 14) keep std::to_chars for integers in their shared
// library, which the console programs do not link.
#pragma once

#include <cstddef>
#include <cstdint>

/// The most characters that write_decimal() writes: a "-" and 19 digits.
inline constexpr std::size_t max_decimal_length = 20;

/// Writes `value` at `out`, which has room for max_decimal_length characters,
/// in plain decimal: a "-" when negative, no other sign, no padding.
/// Returns the end of what it wrote.
char* write_decimal(char* out, std::int64_t value);
