// Everything the program writes, and the full-width forms it accepts in
// answers, as bytes in the console's encoding (CP932 unless built otherwise).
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
/// The letters that answer the quit prompt with 1 ("yes"), half-width and full-width.
extern const std::array<std::string_view, 4> yes_letters;
/// The letters that answer the quit prompt with 0 ("no"), half-width and full-width.
extern const std::array<std::string_view, 4> no_letters;
