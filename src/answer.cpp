#include "answer.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "texts.hpp"

namespace {

/// A piece of input that stands for a digit, sign, letter or word, and its length in bytes.
struct Form {
  int value;
  std::size_t length;
};

/// The input an answer is read from, and the encoding of its non-ASCII forms.
struct Reader {
  Console& console;
  const Texts& texts;
};

/// True when the non-ASCII `form` stands `offset` bytes ahead. Most input is
/// ASCII, so a byte below 0x80 ends the comparison at once.
bool fullwidth_at(Reader& reader, std::string_view form, std::size_t offset = 0) {
  return reader.console.peek(offset) >= 0x80 && reader.console.starts_with(form, offset);
}

/// The first of the non-ASCII `forms` that stands `offset` bytes ahead, as its
/// index and length, or nothing.
template <std::size_t count>
std::optional<Form> one_of_at(Reader& reader, std::size_t offset,
                              const std::array<std::string_view, count>& forms) {
  if (reader.console.peek(offset) < 0x80) return std::nullopt;
  for (std::size_t index = 0; index < count; ++index) {
    if (reader.console.starts_with(forms[index], offset)) {
      return Form{static_cast<int>(index), forms[index].size()};
    }
  }
  return std::nullopt;
}

/// Consumes the first of the non-ASCII `forms` at the read position, if one stands there.
template <std::size_t count>
void skip_one_of(Reader& reader, const std::array<std::string_view, count>& forms) {
  if (const std::optional<Form> form = one_of_at(reader, 0, forms)) {
    reader.console.skip(form->length);
  }
}

bool is_ascii_space(int byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
         byte == '\r';
}

void skip_white_space(Reader& reader) {
  for (;;) {
    const int byte = reader.console.peek();
    if (is_ascii_space(byte)) {
      reader.console.skip(1);
    } else if (fullwidth_at(reader, reader.texts.fullwidth_space)) {
      reader.console.skip(reader.texts.fullwidth_space.size());
    } else {
      return;
    }
  }
}

/// The sign at the read position: -1 or +1 with its length, or nothing.
std::optional<Form> sign_at(Reader& reader) {
  const int byte = reader.console.peek();
  if (byte == '+') return Form{+1, 1};
  if (byte == '-') return Form{-1, 1};
  const Texts& texts = reader.texts;
  if (fullwidth_at(reader, texts.fullwidth_plus)) return Form{+1, texts.fullwidth_plus.size()};
  if (fullwidth_at(reader, texts.fullwidth_minus)) return Form{-1, texts.fullwidth_minus.size()};
  return std::nullopt;
}

/// The digit `offset` bytes ahead, half-width or full-width, or nothing.
std::optional<Form> digit_at(Reader& reader, std::size_t offset = 0) {
  const int byte = reader.console.peek(offset);
  if (byte >= '0' && byte <= '9') return Form{byte - '0', 1};
  return one_of_at(reader, offset, reader.texts.fullwidth_digits);
}

/// The Latin letter `offset` bytes ahead, of either case and width, as its
/// lower-case ASCII letter, or nothing.
std::optional<Form> latin_letter_at(Reader& reader, std::size_t offset) {
  const int byte = reader.console.peek(offset);
  if (byte >= 'a' && byte <= 'z') return Form{byte, 1};
  if (byte >= 'A' && byte <= 'Z') return Form{byte - 'A' + 'a', 1};
  std::optional<Form> letter = one_of_at(reader, offset, reader.texts.fullwidth_small_letters);
  if (!letter) letter = one_of_at(reader, offset, reader.texts.fullwidth_capital_letters);
  if (letter) letter->value += 'a';
  return letter;
}

/// The length of `word` (lower-case ASCII) at the read position, spelt in
/// letters of either case and width, when no Latin letter follows it; else 0.
std::size_t latin_word_length(Reader& reader, std::string_view word) {
  std::size_t length = 0;
  for (const char expected : word) {
    const std::optional<Form> letter = latin_letter_at(reader, length);
    if (!letter || letter->value != expected) return 0;
    length += letter->length;
  }
  return latin_letter_at(reader, length) ? 0 : length;
}

/// The length of the comma at the read position (",", "，" or "、"), or 0.
std::size_t comma_length(Reader& reader) {
  if (reader.console.peek() == ',') return 1;
  const std::optional<Form> comma = one_of_at(reader, 0, reader.texts.fullwidth_commas);
  return comma ? comma->length : 0;
}

/// Consumes a comma that separates digit groups: one followed by exactly three
/// digits and no fourth. Any other comma stays, and the result is false.
bool skip_group_separator(Reader& reader) {
  const std::size_t comma = comma_length(reader);
  if (comma == 0) return false;
  std::size_t offset = comma;
  for (int digits = 0; digits < 3; ++digits) {
    const std::optional<Form> digit = digit_at(reader, offset);
    if (!digit) return false;
    offset += digit->length;
  }
  if (digit_at(reader, offset)) return false;
  reader.console.skip(comma);
  return true;
}

/// Consumes the digits from `digit` on, across group separators, and returns
/// their value. It stops growing once it is past the largest magnitude allowed,
/// so that any number of digits is read without overflow.
std::int64_t read_magnitude(Reader& reader, std::optional<Form> digit) {
  constexpr std::int64_t largest_magnitude = std::int64_t{INT32_MAX} + 1;
  std::int64_t magnitude = 0;
  while (digit) {
    if (magnitude <= largest_magnitude) magnitude = magnitude * 10 + digit->value;
    reader.console.skip(digit->length);
    digit = digit_at(reader);
    if (!digit && skip_group_separator(reader)) digit = digit_at(reader);
  }
  return magnitude;
}

/// True when a decimal point or a numeral such as 万 stands at the read
/// position, so that the digits before it are not the whole number.
bool decimal_point_or_multiplier_at(Reader& reader) {
  if (reader.console.peek() == '.') return true;
  return fullwidth_at(reader, reader.texts.fullwidth_full_stop) ||
         one_of_at(reader, 0, reader.texts.multipliers);
}

/// Consumes the unit of a number of points at the read position, as far as it
/// goes: ポイント or a Latin pts, pt or p, then くらい, ぐらい or 程度.
void skip_points_unit(Reader& reader) {
  if (fullwidth_at(reader, reader.texts.points_unit)) {
    reader.console.skip(reader.texts.points_unit.size());
  } else {
    for (const std::string_view unit : {"pts", "pt", "p"}) {
      if (const std::size_t length = latin_word_length(reader, unit)) {
        reader.console.skip(length);
        break;
      }
    }
  }
  skip_one_of(reader, reader.texts.approximation_words);
}

/// Consumes the unit that fits the prompt of `kind`, if one follows the number.
void skip_unit(Reader& reader, AnswerKind kind) {
  switch (kind) {
    case AnswerKind::friend_count:
      skip_one_of(reader, reader.texts.friend_count_units);
      return;
    case AnswerKind::points:
      skip_points_unit(reader);
      return;
    case AnswerKind::quit:
      return;
  }
}

/// The quit prompt's yes or no at the read position, as 1 or 0: a whole word,
/// else the first letter of one alone; or nothing.
std::optional<Form> yes_or_no_at(Reader& reader) {
  if (const std::size_t length = latin_word_length(reader, "yes")) return Form{1, length};
  if (const std::size_t length = latin_word_length(reader, "no")) return Form{0, length};
  if (const std::optional<Form> letter = latin_letter_at(reader, 0)) {
    if (letter->value == 'y') return Form{1, letter->length};
    if (letter->value == 'n') return Form{0, letter->length};
    return std::nullopt;
  }
  const Texts& texts = reader.texts;
  if (fullwidth_at(reader, texts.yes_word)) return Form{1, texts.yes_word.size()};
  if (fullwidth_at(reader, texts.no_word)) return Form{0, texts.no_word.size()};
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

Answer read_answer(Console& console, const Texts& texts, AnswerKind kind) {
  Reader reader{console, texts};
  skip_white_space(reader);
  int sign = +1;
  if (const std::optional<Form> taken = sign_at(reader)) {
    sign = taken->value;
    console.skip(taken->length);
  }
  if (console.peek() == Console::end_of_input) return Answer{AnswerStatus::end_of_input, 0};

  const std::optional<Form> digit = digit_at(reader);
  if (!digit) {
    if (kind == AnswerKind::quit) {
      if (const std::optional<Form> word = yes_or_no_at(reader)) {
        console.skip(word->length);
        return Answer{AnswerStatus::value, sign * word->value};
      }
    }
    return refuse(console, AnswerStatus::not_a_number);
  }

  const std::int64_t value = sign * read_magnitude(reader, digit);
  if (value < INT32_MIN || value > INT32_MAX) return refuse(console, AnswerStatus::out_of_range);
  // White space or the end after a number, as usual, begins nothing more.
  const int after = console.peek();
  if (after != Console::end_of_input && !is_ascii_space(after)) {
    // Only the digits before 万 or a decimal point would be a wrong value.
    if (decimal_point_or_multiplier_at(reader)) return refuse(console, AnswerStatus::not_a_number);
    skip_unit(reader, kind);
  }
  return Answer{AnswerStatus::value, static_cast<std::int32_t>(value)};
}
