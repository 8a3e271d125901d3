#include "reference.hpp"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "texts.hpp"

namespace {

__extension__ typedef __int128 Wide;

/// The table whose forms and texts the reference reads and writes now.
const Texts* texts_in_use = &cp932_texts;

const Texts& texts() { return *texts_in_use; }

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
  for (std::size_t value = 0; value < texts().fullwidth_digits.size(); ++value) {
    if (at_form(input, at, texts().fullwidth_digits[value])) {
      digits += static_cast<char>('0' + value);
      at += texts().fullwidth_digits[value].size();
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

/// The length of the first of `forms` at `at`, or 0.
template <std::size_t count>
std::size_t at_any(std::string_view input, std::size_t at,
                   const std::array<std::string_view, count>& forms) {
  for (const std::string_view form : forms) {
    if (at_form(input, at, form)) return form.size();
  }
  return 0;
}

/// Takes a comma and the three digits after it, if no fourth digit follows them.
bool take_group(std::string_view input, std::size_t& at, std::string& digits) {
  std::size_t comma = at_form(input, at, ",") ? 1 : at_any(input, at, texts().fullwidth_commas);
  if (comma == 0) return false;
  std::size_t probe = at + comma;
  std::string group;
  for (int count = 0; count < 3; ++count) {
    if (!take_digit(input, probe, group)) return false;
  }
  std::string fourth;
  if (take_digit(input, probe, fourth)) return false;
  digits += group;
  at = probe;
  return true;
}

/// True when an ASCII or full-width Latin letter stands at `at`.
bool latin_letter_at(std::string_view input, std::size_t at) {
  if (at < input.size()) {
    const char byte = input[at];
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) return true;
  }
  return at_any(input, at, texts().fullwidth_capital_letters) != 0 ||
         at_any(input, at, texts().fullwidth_small_letters) != 0;
}

/// Every way to write `word` (lower-case ASCII) with each letter in either case and width.
std::vector<std::string> spellings(std::string_view word) {
  std::vector<std::string> all{""};
  for (const char letter : word) {
    const auto index = static_cast<std::size_t>(letter - 'a');
    const std::string forms[] = {std::string(1, letter),
                                 std::string(1, static_cast<char>(letter - 'a' + 'A')),
                                 std::string(texts().fullwidth_small_letters[index]),
                                 std::string(texts().fullwidth_capital_letters[index])};
    std::vector<std::string> longer;
    for (const std::string& start : all) {
      for (const std::string& form : forms) longer.push_back(start + form);
    }
    all = longer;
  }
  return all;
}

/// The length of the first of the `written` forms at `at`, or 0; with `alone`, only
/// when no Latin letter follows it.
std::size_t spelt_at(std::string_view input, std::size_t at,
                     const std::vector<std::string>& written, bool alone) {
  for (const std::string& spelling : written) {
    if (at_form(input, at, spelling) && !(alone && latin_letter_at(input, at + spelling.size()))) {
      return spelling.size();
    }
  }
  return 0;
}

/// The quit prompt's word or letter at `at`, as its value and length.
std::optional<std::pair<int, std::size_t>> yes_or_no(std::string_view input, std::size_t at) {
  // Whole words only alone, then their first letters whatever follows.
  const std::vector<std::string> words[] = {spellings("yes"), spellings("no"), spellings("y"),
                                            spellings("n")};
  const int values[] = {1, 0, 1, 0};
  for (std::size_t index = 0; index < 4; ++index) {
    const std::size_t length = spelt_at(input, at, words[index], index < 2);
    if (length != 0) return std::pair{values[index], length};
  }
  if (at_form(input, at, texts().yes_word)) return std::pair{1, texts().yes_word.size()};
  if (at_form(input, at, texts().no_word)) return std::pair{0, texts().no_word.size()};
  return std::nullopt;
}

/// Where the next read starts after a number that ends at `at`: past the unit
/// of the prompt, if one is there.
std::size_t after_unit(std::string_view input, std::size_t at, AnswerKind kind) {
  if (kind == AnswerKind::friend_count) return at + at_any(input, at, texts().friend_count_units);
  if (kind != AnswerKind::points) return at;
  if (at_form(input, at, texts().points_unit)) {
    at += texts().points_unit.size();
  } else {
    const std::vector<std::string> units[] = {spellings("pts"), spellings("pt"), spellings("p")};
    for (const std::vector<std::string>& unit : units) {
      const std::size_t length = spelt_at(input, at, unit, true);
      if (length != 0) {
        at += length;
        break;
      }
    }
  }
  return at + at_any(input, at, texts().approximation_words);
}

}  // namespace

ReferenceAnswer reference_answer(const Texts& table, std::string_view input, std::size_t at,
                                 AnswerKind kind) {
  texts_in_use = &table;
  while (at < input.size()) {
    if (std::string_view(" \t\n\v\f\r").find(input[at]) != std::string_view::npos) {
      ++at;
    } else if (at_form(input, at, texts().fullwidth_space)) {
      at += texts().fullwidth_space.size();
    } else {
      break;
    }
  }
  bool negative = false;
  if (at_form(input, at, "+")) {
    at += 1;
  } else if (at_form(input, at, texts().fullwidth_plus)) {
    at += texts().fullwidth_plus.size();
  } else if (at_form(input, at, "-")) {
    at += 1;
    negative = true;
  } else if (at_form(input, at, texts().fullwidth_minus)) {
    at += texts().fullwidth_minus.size();
    negative = true;
  }
  if (at == input.size()) return {AnswerStatus::end_of_input, 0, at};
  if (kind == AnswerKind::quit) {
    if (const std::optional<std::pair<int, std::size_t>> word = yes_or_no(input, at)) {
      return {AnswerStatus::value, negative ? -word->first : word->first, at + word->second};
    }
  }
  std::string digits;
  if (!take_digit(input, at, digits)) {
    return {AnswerStatus::not_a_number, 0, after_line(input, at)};
  }
  do {
    while (take_digit(input, at, digits)) {
    }
  } while (take_group(input, at, digits));
  const std::size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? "" : digits.substr(first);
  if (!at_most(digits, negative ? "2147483648" : "2147483647")) {
    return {AnswerStatus::out_of_range, 0, after_line(input, at)};
  }
  if (at_form(input, at, ".") || at_form(input, at, texts().fullwidth_full_stop) ||
      at_any(input, at, texts().multipliers)) {
    return {AnswerStatus::not_a_number, 0, after_line(input, at)};
  }
  const std::int64_t magnitude = digits.empty() ? 0 : std::stoll(digits);
  return {AnswerStatus::value, negative ? -magnitude : magnitude, after_unit(input, at, kind)};
}

ReferenceScreen reference_dialogue(const Texts& texts, std::string_view input) {
  texts_in_use = &texts;
  ReferenceScreen screen;
  std::size_t at = 0;
  // Asks one question; false when input ends.
  auto ask = [&](std::string_view prompt, AnswerKind kind, std::int64_t& answer) {
    for (;;) {
      screen.output += prompt;
      ++screen.prompts;
      const ReferenceAnswer read = reference_answer(texts, input, at, kind);
      at = read.next;
      switch (read.status) {
        case AnswerStatus::value:
          answer = read.value;
          return true;
        case AnswerStatus::end_of_input:
          screen.output += "\n";
          return false;
        case AnswerStatus::out_of_range:
          screen.output += texts.out_of_range_notice;
          break;
        case AnswerStatus::not_a_number:
        case AnswerStatus::not_an_integer:
        case AnswerStatus::kanji_numeral:
          screen.output += texts.not_a_number_notice;
          break;
      }
    }
  };
  std::int64_t friends = 0, points = 0, quit = 0;
  for (;;) {
    screen.output += texts.banner_text;
    screen.output += texts.website_text;
    if (!ask(texts.friend_count_prompt, AnswerKind::friend_count, friends)) return screen;
    if (!ask(texts.points_prompt, AnswerKind::points, points)) return screen;
    const int rate = friends >= 100  ? 35
                     : friends >= 10 ? 30
                     : friends >= 5  ? 25
                     : friends >= 2  ? 20
                                     : 10;
    const Wide monthly = static_cast<Wide>(friends) * points * rate / 100;
    const std::size_t first = texts.result_format.find("%d");
    const std::size_t second = texts.result_format.find("%d", first + 2);
    screen.output += texts.result_format.substr(0, first);
    screen.output += decimal(monthly);
    screen.output += texts.result_format.substr(first + 2, second - first - 2);
    screen.output += decimal(monthly / 10);
    screen.output += texts.result_format.substr(second + 2);
    screen.output += texts.newsletter_text;
    if (!ask(texts.quit_prompt, AnswerKind::quit, quit)) return screen;
    if (quit != 0) return screen;
  }
}
