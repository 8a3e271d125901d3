// Everything the program writes, and the non-ASCII forms it takes in answers,
// as bytes in one edition's encoding: texts.cpp is compiled once per edition.
#pragma once

#include <array>
#include <string_view>

/// The version date and greeting that open every cycle.
extern const std::string_view banner_text;
/// The publisher's web address and how to find the site by search.
extern const std::string_view website_text;
/// Asks how many friends the member has referred.
extern const std::string_view friend_count_prompt;
/// Asks about how many points one friend earns.
extern const std::string_view points_prompt;
/// The result line; each "%d" is filled with a number, monthly points first, then yen.
extern const std::string_view result_format;
/// The notice about the publisher's newsletter, written after the result line.
extern const std::string_view newsletter_text;
/// Asks whether to quit: 0 goes on, anything else ends.
extern const std::string_view quit_prompt;

/// Written when an answer lies outside the 32-bit range, before the prompt again.
extern const std::string_view out_of_range_notice;
/// Written when an answer is not a number, before the prompt again.
extern const std::string_view not_a_number_notice;
/// Written once when input ends before an answer, as the program's last output.
extern const std::string_view end_of_input_text;

/// The ideographic space, taken as white space before an answer.
extern const std::string_view fullwidth_space;
/// The full-width plus sign, taken like "+".
extern const std::string_view fullwidth_plus;
/// The full-width minus sign, taken like "-".
extern const std::string_view fullwidth_minus;
/// The full-width digits "０" to "９", indexed by their value.
extern const std::array<std::string_view, 10> fullwidth_digits;
/// The full-width comma "，" and the ideographic comma "、", taken like "," between digit groups.
extern const std::array<std::string_view, 2> fullwidth_commas;
/// The full-width full stop "．", a decimal point like ".".
extern const std::string_view fullwidth_full_stop;
/// The numerals "十" "百" "千" "万" "億", which a number must not be followed by.
extern const std::array<std::string_view, 5> multipliers;
/// The units "人" and "名" that a friend count may carry.
extern const std::array<std::string_view, 2> friend_count_units;
/// The unit "ポイント" that a number of points may carry.
extern const std::string_view points_unit;
/// The words "くらい" "ぐらい" "程度" ("about") that may end a number of points.
extern const std::array<std::string_view, 3> approximation_words;
/// "はい", which answers the quit prompt with 1.
extern const std::string_view yes_word;
/// "いいえ", which answers the quit prompt with 0.
extern const std::string_view no_word;
/// The full-width capital letters "Ａ" to "Ｚ", in alphabetical order.
extern const std::array<std::string_view, 26> fullwidth_capital_letters;
/// The full-width small letters "ａ" to "ｚ", in alphabetical order.
extern const std::array<std::string_view, 26> fullwidth_small_letters;
