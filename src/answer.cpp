#include "answer.hpp"

#include <optional>
#include <string_view>

#include "texts.hpp"

namespace {

/// A piece of input that stands for a digit, sign or letter, and its length in bytes.
struct Form {
  int value;
  std::size_t length;
};

/// True when `byte` can begin a full-width form: they are all non-ASCII.
bool may_begin_fullwidth(int byte) { return byte >= 0x80; }

bool is_ascii_space(int byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
         byte == '\r';
}

void skip_white_space(Console& console) {
  for (;;) {
    const int byte = console.peek();
    if (is_ascii_space(byte)) {
      console.skip(1);
    } else if (may_begin_fullwidth(byte) && console.starts_with(fullwidth_space)) {
      console.skip(fullwidth_space.size());
    } else {
      return;
    }
  }
}

/// The sign at the read position: -1 or +1 with its length, or nothing.
std::optional<Form> sign_at(Console& console) {
  const int byte = console.peek();
  if (byte == '+') return Form{+1, 1};
  if (byte == '-') return Form{-1, 1};
  if (!may_begin_fullwidth(byte)) return std::nullopt;
  if (console.starts_with(fullwidth_plus)) return Form{+1, fullwidth_plus.size()};
  if (console.starts_with(fullwidth_minus)) return Form{-1, fullwidth_minus.size()};
  return std::nullopt;
}

/// The digit at the read position, half-width or full-width, or nothing.
std::optional<Form> digit_at(Console& console) {
  const int byte = console.peek();
  if (byte >= '0' && byte <= '9') return Form{byte - '0', 1};
  if (!may_begin_fullwidth(byte)) return std::nullopt;
  for (int value = 0; value < 10; ++value) {
    const std::string_view digit = fullwidth_digits[static_cast<std::size_t>(value)];
    if (console.starts_with(digit)) return Form{value, digit.size()};
  }
  return std::nullopt;
}

/// The quit prompt's letter at the read position, as 1 or 0, or nothing.
std::optional<Form> letter_at(Console& console) {
  for (std::string_view letter : yes_letters) {
    if (console.starts_with(letter)) return Form{1, letter.size()};
  }
  for (std::string_view letter : no_letters) {
    if (console.starts_with(letter)) return Form{0, letter.size()};
  }
  return std::nullopt;
}

/// Drops the rest of the input line, its line end included.
void discard_line(Console& console) {
  for (;;) {
    const int byte = console.peek();
    if (byte == Console::end_of_input) return;
    console.skip(1);
    if (byte == '\n') return;
  }
}

Answer refuse(Console& console, AnswerStatus status) {
  discard_line(console);
  return Answer{status, 0};
}

}  // namespace

Answer read_answer(Console& console, AnswerKind kind) {
  skip_white_space(console);
  int sign = +1;
  if (const std::optional<Form> taken = sign_at(console)) {
    sign = taken->value;
    console.skip(taken->length);
  }
  if (console.peek() == Console::end_of_input) return Answer{AnswerStatus::end_of_input, 0};

  std::optional<Form> digit = digit_at(console);
  if (!digit && kind == AnswerKind::yes_no) {
    if (const std::optional<Form> letter = letter_at(console)) {
      console.skip(letter->length);
      return Answer{AnswerStatus::value, sign * letter->value};
    }
  }
  if (!digit) return refuse(console, AnswerStatus::not_a_number);

  // The magnitude stops growing once it is past the largest one allowed, so
  // that any number of digits is read without overflow.
  constexpr std::int64_t largest_magnitude = std::int64_t{INT32_MAX} + 1;
  std::int64_t magnitude = 0;
  while (digit) {
    if (magnitude <= largest_magnitude) magnitude = magnitude * 10 + digit->value;
    console.skip(digit->length);
    digit = digit_at(console);
  }

  const std::int64_t value = sign * magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return refuse(console, AnswerStatus::out_of_range);
  return Answer{AnswerStatus::value, static_cast<std::int32_t>(value)};
}
