#include "reference.hpp"

#include <array>

#include "texts.hpp"

namespace {

__extension__ typedef __int128 Wide;

bool at_form(std::string_view input, std::size_t at, std::string_view form) {
  return input.substr(at, form.size()) == form;
}

/// The line from `at` dropped through its line end.
std::size_t after_line(std::string_view input, std::size_t at) {
  const std::size_t line_end = input.find('\n', at);
  return line_end == std::string_view::npos ? input.size() : line_end + 1;
}

/// The digits of a number, as ASCII, if `input` has a digit at `at`.
bool take_digit(std::string_view input, std::size_t& at, std::string& digits) {
  if (at < input.size() && input[at] >= '0' && input[at] <= '9') {
    digits += input[at++];
    return true;
  }
  for (std::size_t value = 0; value < fullwidth_digits.size(); ++value) {
    if (at_form(input, at, fullwidth_digits[value])) {
      digits += static_cast<char>('0' + value);
      at += fullwidth_digits[value].size();
      return true;
    }
  }
  return false;
}

/// True when the decimal `digits` (no leading zeros) are at most `limit`.
bool at_most(const std::string& digits, std::string_view limit) {
  return digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
}

std::string decimal(Wide value) {
  if (value == 0) return "0";
  const bool negative = value < 0;
  std::string reversed;
  for (; value != 0; value /= 10) {
    const int digit = static_cast<int>(value % 10);
    reversed += static_cast<char>('0' + (digit < 0 ? -digit : digit));
  }
  if (negative) reversed += '-';
  return std::string(reversed.rbegin(), reversed.rend());
}

}  // namespace

ReferenceAnswer reference_answer(std::string_view input, std::size_t at, bool yes_no) {
  while (at < input.size()) {
    if (std::string_view(" \t\n\v\f\r").find(input[at]) != std::string_view::npos) {
      ++at;
    } else if (at_form(input, at, fullwidth_space)) {
      at += fullwidth_space.size();
    } else {
      break;
    }
  }
  bool negative = false;
  if (at_form(input, at, "+")) {
    at += 1;
  } else if (at_form(input, at, fullwidth_plus)) {
    at += fullwidth_plus.size();
  } else if (at_form(input, at, "-")) {
    at += 1;
    negative = true;
  } else if (at_form(input, at, fullwidth_minus)) {
    at += fullwidth_minus.size();
    negative = true;
  }
  if (at == input.size()) return {AnswerStatus::end_of_input, 0, at};
  if (yes_no) {
    for (const auto& [letters, value] : {std::pair{yes_letters, 1}, std::pair{no_letters, 0}}) {
      for (const std::string_view letter : letters) {
        if (at_form(input, at, letter)) {
          return {AnswerStatus::value, negative ? -value : value, at + letter.size()};
        }
      }
    }
  }
  std::string digits;
  if (!take_digit(input, at, digits)) {
    return {AnswerStatus::not_a_number, 0, after_line(input, at)};
  }
  while (take_digit(input, at, digits)) {
  }
  const std::size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "" : digits.substr(first);
  if (!at_most(digits, negative ? "2147483648" : "2147483647")) {
    return {AnswerStatus::out_of_range, 0, after_line(input, at)};
  }
  const std::int64_t magnitude = digits.empty() ? 0 : std::stoll(digits);
  return {AnswerStatus::value, negative ? -magnitude : magnitude, at};
}

ReferenceScreen reference_dialogue(std::string_view input) {
  ReferenceScreen screen;
  std::size_t at = 0;
  // Asks one question; false when input ends.
  auto ask = [&](std::string_view prompt, bool yes_no, std::int64_t& answer) {
    for (;;) {
      screen.output += prompt;
      ++screen.prompts;
      const ReferenceAnswer read = reference_answer(input, at, yes_no);
      at = read.next;
      switch (read.status) {
        case AnswerStatus::value:
          answer = read.value;
          return true;
        case AnswerStatus::end_of_input:
          screen.output += "\n";
          return false;
        case AnswerStatus::out_of_range:
          screen.output += out_of_range_notice;
          break;
        case AnswerStatus::not_a_number:
          screen.output += not_a_number_notice;
          break;
      }
    }
  };
  std::int64_t friends = 0, points = 0, quit = 0;
  for (;;) {
    screen.output += banner_text;
    screen.output += website_text;
    if (!ask(friend_count_prompt, false, friends)) return screen;
    if (!ask(points_prompt, false, points)) return screen;
    const int rate = friends >= 100  ? 35
                     : friends >= 10 ? 30
                     : friends >= 5  ? 25
                     : friends >= 2  ? 20
                                     : 10;
    const Wide monthly = static_cast<Wide>(friends) * points * rate / 100;
    const std::size_t first = result_format.find("%d");
    const std::size_t second = result_format.find("%d", first + 2);
    screen.output += result_format.substr(0, first);
    screen.output += decimal(monthly);
    screen.output += result_format.substr(first + 2, second - first - 2);
    screen.output += decimal(monthly / 10);
    screen.output += result_format.substr(second + 2);
    screen.output += newsletter_text;
    if (!ask(quit_prompt, true, quit)) return screen;
    if (quit != 0) return screen;
  }
}
