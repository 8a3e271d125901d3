#include "texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "encoding.hpp"

namespace {

struct NamedText {
  const char* name;
  std::string_view bytes;
  long line_ends;
};

const NamedText screen_texts[] = {
    {"banner_text", banner_text, 4},
    {"website_text", website_text, 2},
    {"friend_count_prompt", friend_count_prompt, 1},
    {"points_prompt", points_prompt, 1},
    {"result_format", result_format, 2},
    {"newsletter_text", newsletter_text, 8},
    {"quit_prompt", quit_prompt, 0},
    {"out_of_range_notice", out_of_range_notice, 1},
    {"not_a_number_notice", not_a_number_notice, 1},
    {"end_of_input_text", end_of_input_text, 1},
};

TEST(TextsTest, EveryTextIsWellFormedConsoleText) {
  for (const NamedText& text : screen_texts) {
    SCOPED_TRACE(text.name);
    // Decoding fails on a split or invalid double-byte character.
    EXPECT_NO_THROW(decode(text.bytes, PORONEKO_CONSOLE_ENCODING));
    EXPECT_EQ(std::count(text.bytes.begin(), text.bytes.end(), '\n'), text.line_ends);
    EXPECT_EQ(text.bytes.find('\r'), std::string_view::npos);
    EXPECT_EQ(text.bytes.find('\\'), std::string_view::npos);
    EXPECT_EQ(text.bytes.find(' '), std::string_view::npos);
  }
}

TEST(TextsTest, OnlyTheResultLineHoldsConversions) {
  for (const NamedText& text : screen_texts) {
    const auto percents = std::count(text.bytes.begin(), text.bytes.end(), '%');
    EXPECT_EQ(percents, text.bytes == result_format ? 2 : 0) << text.name;
  }
  EXPECT_EQ(result_format.substr(result_format.find('%') + 1, 1), "d");
  EXPECT_EQ(result_format.substr(result_format.rfind('%') + 1, 1), "d");
}

TEST(TextsTest, AnswerFormsAreTheFullWidthCharacters) {
  const char* charset = PORONEKO_CONSOLE_ENCODING;
  EXPECT_EQ(fullwidth_space, encode("　", charset));
  EXPECT_EQ(fullwidth_plus, encode("＋", charset));
  EXPECT_EQ(fullwidth_minus, encode("－", charset));
  const char* digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  for (std::size_t value = 0; value < 10; ++value) {
    EXPECT_EQ(fullwidth_digits[value], encode(digits[value], charset)) << value;
  }
  EXPECT_EQ(fullwidth_commas[0], encode("，", charset));
  EXPECT_EQ(fullwidth_commas[1], encode("、", charset));
  EXPECT_EQ(fullwidth_full_stop, encode("．", charset));
  const char* numerals[] = {"十", "百", "千", "万", "億"};
  for (std::size_t index = 0; index < 5; ++index) {
    EXPECT_EQ(multipliers[index], encode(numerals[index], charset)) << index;
  }
  EXPECT_EQ(friend_count_units[0], encode("人", charset));
  EXPECT_EQ(friend_count_units[1], encode("名", charset));
  EXPECT_EQ(points_unit, encode("ポイント", charset));
  EXPECT_EQ(approximation_words[0], encode("くらい", charset));
  EXPECT_EQ(approximation_words[1], encode("ぐらい", charset));
  EXPECT_EQ(approximation_words[2], encode("程度", charset));
  EXPECT_EQ(yes_word, encode("はい", charset));
  EXPECT_EQ(no_word, encode("いいえ", charset));
}

TEST(TextsTest, FullWidthLettersAreTheAlphabetInOrder) {
  const char* charset = PORONEKO_CONSOLE_ENCODING;
  const std::string capitals =
      encode("ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ", charset);
  const std::string smalls =
      encode("ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ", charset);
  std::string joined_capitals;
  std::string joined_smalls;
  for (std::size_t index = 0; index < 26; ++index) {
    EXPECT_EQ(decode(fullwidth_capital_letters[index], charset).size(), 3) << index;
    EXPECT_EQ(decode(fullwidth_small_letters[index], charset).size(), 3) << index;
    joined_capitals += fullwidth_capital_letters[index];
    joined_smalls += fullwidth_small_letters[index];
  }
  EXPECT_EQ(joined_capitals, capitals);
  EXPECT_EQ(joined_smalls, smalls);
}

TEST(TextsTest, KnownBytesOfTheFullWidthForms) {
  // Spelled out byte by byte, independently of any encoder.
  const bool cp932 = std::string_view(PORONEKO_CONSOLE_ENCODING) == "CP932";
  EXPECT_EQ(fullwidth_space, cp932 ? "\x81\x40" : "\xE3\x80\x80");
  EXPECT_EQ(fullwidth_plus, cp932 ? "\x81\x7B" : "\xEF\xBC\x8B");
  EXPECT_EQ(fullwidth_minus, cp932 ? "\x81\x7C" : "\xEF\xBC\x8D");
  EXPECT_EQ(fullwidth_digits[0], cp932 ? "\x82\x4F" : "\xEF\xBC\x90");
  EXPECT_EQ(fullwidth_digits[9], cp932 ? "\x82\x58" : "\xEF\xBC\x99");
  EXPECT_EQ(fullwidth_commas[1], cp932 ? "\x81\x41" : "\xE3\x80\x81");
  EXPECT_EQ(multipliers[3], cp932 ? "\x96\x9C" : "\xE4\xB8\x87");
  EXPECT_EQ(fullwidth_capital_letters[0], cp932 ? "\x82\x60" : "\xEF\xBC\xA1");
  EXPECT_EQ(fullwidth_small_letters[25], cp932 ? "\x82\x9A" : "\xEF\xBD\x9A");
}

}  // namespace
