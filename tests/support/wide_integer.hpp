// Test helper: a signed integer of 128 bits for the reference arithmetic,
// where no product of the program's numbers can overflow. Written out in
// 32-bit limbs, since the compilers of 32-bit targets have no __int128.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

/// A signed integer of 128 bits and a sign: the magnitude in four
/// 32-bit limbs, lowest first. Products whose magnitude passes 128 bits throw.
class WideInteger {
 public:
  /// `value` widened.
  WideInteger(std::int64_t value) : negative_(value < 0) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (negative_) magnitude = 0 - magnitude;
    limbs_ = {static_cast<std::uint32_t>(magnitude), static_cast<std::uint32_t>(magnitude >> 32), 0,
              0};
  }

  /// The product; throws std::overflow_error past 128 bits.
  friend WideInteger operator*(const WideInteger& left, std::int64_t right) {
    const WideInteger factor(right);
    // Long multiplication, limb by limb; each step's sum is at most 2^64 - 1.
    std::array<std::uint32_t, 8> digits{};
    for (std::size_t i = 0; i < 4; ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < 4; ++j) {
        const std::uint64_t sum =
            std::uint64_t{left.limbs_[i]} * factor.limbs_[j] + digits[i + j] + carry;
        digits[i + j] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
      }
      digits[i + 4] = static_cast<std::uint32_t>(carry);
    }
    if ((digits[4] | digits[5] | digits[6] | digits[7]) != 0) {
      throw std::overflow_error("product past 128 bits");
    }
    WideInteger product(0);
    product.limbs_ = {digits[0], digits[1], digits[2], digits[3]};
    product.negative_ = !product.is_zero() && left.negative_ != factor.negative_;
    return product;
  }

  /// The quotient, truncated toward zero as C++ divides, by `divisor` (1 or more).
  friend WideInteger operator/(WideInteger dividend, std::uint32_t divisor) {
    dividend.divide(divisor);
    return dividend;
  }

  /// The value as 64 bits; throws std::overflow_error if it does not fit.
  explicit operator std::int64_t() const {
    const std::uint64_t magnitude = std::uint64_t{limbs_[1]} << 32 | limbs_[0];
    const std::uint64_t limit = std::uint64_t{1} << 63;
    if (limbs_[2] != 0 || limbs_[3] != 0 || magnitude > limit ||
        (!negative_ && magnitude == limit)) {
      throw std::overflow_error("value past 64 bits");
    }
    return negative_ ? static_cast<std::int64_t>(0 - magnitude)
                     : static_cast<std::int64_t>(magnitude);
  }

  /// The value in plain decimal, with a "-" when negative.
  std::string decimal() const {
    WideInteger rest = *this;
    std::string reversed;
    do {
      reversed += static_cast<char>('0' + rest.divide(10));
    } while (!rest.is_zero());
    if (negative_) reversed += '-';
    return std::string(reversed.rbegin(), reversed.rend());
  }

 private:
  bool is_zero() const { return (limbs_[0] | limbs_[1] | limbs_[2] | limbs_[3]) == 0; }

  /// Divides the magnitude by `divisor` and returns the remainder.
  std::uint32_t divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = 4; i-- > 0;) {
      const std::uint64_t part = remainder << 32 | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    if (is_zero()) negative_ = false;
    return static_cast<std::uint32_t>(remainder);
  }

  bool negative_;
  std::array<std::uint32_t, 4> limbs_;
};
