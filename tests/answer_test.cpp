#include "answer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "encoding.hpp"
#include "memory_channel.hpp"
#include "texts_tables.hpp"

namespace {

constexpr AnswerStatus value = AnswerStatus::value;
constexpr AnswerStatus out_of_range = AnswerStatus::out_of_range;
constexpr AnswerStatus not_a_number = AnswerStatus::not_a_number;
constexpr AnswerStatus end_of_input = AnswerStatus::end_of_input;
constexpr AnswerKind friends = AnswerKind::friend_count;
constexpr AnswerKind points = AnswerKind::points;
constexpr AnswerKind quit = AnswerKind::quit;

struct Case {
  const char* input;  // UTF-8, encoded for the console before it is read
  AnswerKind kind;
  AnswerStatus status;
  std::int32_t value;
  const char* unread;  // what the read leaves for the next one, in UTF-8
};

const Case cases[] = {
    // Plain numbers, signs and leading zeros; the byte after the number stays.
    {"3\n", friends, value, 3, "\n"},
    {"+005\n", friends, value, 5, "\n"},
    {"-3 100\n", friends, value, -3, " 100\n"},
    {"-0", friends, value, 0, ""},
    {"000", quit, value, 0, ""},
    {"12 34\n", points, value, 12, " 34\n"},
    {"7x\n", points, value, 7, "x\n"},
    // White space of every kind before the answer, the ideographic space too.
    {" \t\n\v\f\r\n\n 42\n", friends, value, 42, "\n"},
    {"　　8", friends, value, 8, ""},
    // Full-width digits and signs, mixed freely with half-width ones.
    {"１２\n", friends, value, 12, "\n"},
    {"1２3", points, value, 123, ""},
    {"－４", friends, value, -4, ""},
    {"＋0９", friends, value, 9, ""},
    {"-１", friends, value, -1, ""},
    // The limits of the 32-bit range, and just past them.
    {"2147483647", points, value, 2147483647, ""},
    {"-2147483648", friends, value, -2147483648, ""},
    {"0000000000002147483647", friends, value, 2147483647, ""},
    {"2147483648 5\n6", friends, out_of_range, 0, "6"},
    {"-2147483649\n", friends, out_of_range, 0, ""},
    {"99999999999999999999999999999 rest\n1", friends, out_of_range, 0, "1"},
    {"４２９４９６７２９６", friends, out_of_range, 0, ""},
    // Not a number: the rest of the line goes, the next line stays.
    {"abc\n3", points, not_a_number, 0, "3"},
    {"+\n5", friends, not_a_number, 0, "5"},
    {"+ 5\n", friends, not_a_number, 0, ""},
    {"--5\n", friends, not_a_number, 0, ""},
    {"Ａ1\n2", friends, not_a_number, 0, "2"},
    {"Y\n", friends, not_a_number, 0, ""},
    {"yes\n", points, not_a_number, 0, ""},
    {"はい\n", friends, not_a_number, 0, ""},
    {"\x1b[A\n1", friends, not_a_number, 0, "1"},
    // Digit groups: a comma of any of the three kinds before exactly three
    // digits; any other comma ends the number.
    {"12,000\n", points, value, 12000, "\n"},
    {"１２，０００", points, value, 12000, ""},
    {"１２、０００", points, value, 12000, ""},
    {"1,234,567", friends, value, 1234567, ""},
    {"1234,567 8", friends, value, 1234567, " 8"},
    {"-1，２3４", quit, value, -1234, ""},
    {"3,500 1", friends, value, 3500, " 1"},
    {"1,23\n", points, value, 1, ",23\n"},
    {"1,2345\n", points, value, 1, ",2345\n"},
    {"1,234,56", points, value, 1234, ",56"},
    {"1,,000", points, value, 1, ",,000"},
    {"1, 000", points, value, 1, ", 000"},
    {"1,00", points, value, 1, ",00"},
    {"1,", points, value, 1, ","},
    {",000\n5", points, not_a_number, 0, "5"},
    {"2,147,483,647", points, value, 2147483647, ""},
    {"2,147,483,648\n", points, out_of_range, 0, ""},
    // A decimal point or a numeral after a number refuses it with its line.
    {"1万\n500", points, not_a_number, 0, "500"},
    {"2.5 3\n3", friends, not_a_number, 0, "3"},
    {"2．5", friends, not_a_number, 0, ""},
    {"7.\n", points, not_a_number, 0, ""},
    {"1.0\n", quit, not_a_number, 0, ""},
    {"3十", friends, not_a_number, 0, ""},
    {"5百人\n1", friends, not_a_number, 0, "1"},
    {"２千", points, not_a_number, 0, ""},
    {"1,000万", points, not_a_number, 0, ""},
    {"3億", quit, not_a_number, 0, ""},
    {"99999999999.5\n1", points, out_of_range, 0, "1"},
    // Units right after the number, each only at its own prompt.
    {"3人 500", friends, value, 3, " 500"},
    {"3名\n", friends, value, 3, "\n"},
    {"3人目", friends, value, 3, "目"},
    {"3人人", friends, value, 3, "人"},
    {"3 人", friends, value, 3, " 人"},
    {"３名様", friends, value, 3, "様"},
    {"3ポイント", friends, value, 3, "ポイント"},
    {"500ポイント 1", points, value, 500, " 1"},
    {"500くらい", points, value, 500, ""},
    {"500ぐらい\n", points, value, 500, "\n"},
    {"500程度です", points, value, 500, "です"},
    {"500ポイントくらい", points, value, 500, ""},
    {"500ptくらい", points, value, 500, ""},
    {"500pts程度", points, value, 500, ""},
    {"500p", points, value, 500, ""},
    {"500PT", points, value, 500, ""},
    {"500Ｐ", points, value, 500, ""},
    {"500ｐｔｓ", points, value, 500, ""},
    {"500PｔS\n", points, value, 500, "\n"},
    {"500pt2", points, value, 500, "2"},
    {"500points", points, value, 500, "points"},
    {"500ptsx", points, value, 500, "ptsx"},
    {"500ｐｏｉｎｔ", points, value, 500, "ｐｏｉｎｔ"},
    {"500くらいpt", points, value, 500, "pt"},
    {"500くらいくらい", points, value, 500, "くらい"},
    {"500 pt", points, value, 500, " pt"},
    {"500人", points, value, 500, "人"},
    {"1人", quit, value, 1, "人"},
    {"1pt", quit, value, 1, "pt"},
    // The quit prompt's words, whole when no Latin letter follows; else their
    // first letter alone.
    {"Y\n", quit, value, 1, "\n"},
    {"yes\n", quit, value, 1, "\n"},
    {"YES", quit, value, 1, ""},
    {"ｙｅｓ", quit, value, 1, ""},
    {"yＥs1", quit, value, 1, "1"},
    {"yesterday", quit, value, 1, "esterday"},
    {"ye", quit, value, 1, "e"},
    {"Ｙ", quit, value, 1, ""},
    {"ｙ", quit, value, 1, ""},
    {"No\n", quit, value, 0, "\n"},
    {"ＮＯ", quit, value, 0, ""},
    {"nope\n", quit, value, 0, "ope\n"},
    {"noＡ", quit, value, 0, "oＡ"},
    {"n", quit, value, 0, ""},
    {"Ｎ", quit, value, 0, ""},
    {"ｎ", quit, value, 0, ""},
    {"はい\n", quit, value, 1, "\n"},
    {"いいえ", quit, value, 0, ""},
    {"はいはい", quit, value, 1, "はい"},
    {"いいえyes", quit, value, 0, "yes"},
    {"-Y", quit, value, -1, ""},
    {"-yes", quit, value, -1, ""},
    {"－はい", quit, value, -1, ""},
    {"-いいえ", quit, value, 0, ""},
    {"いい\n1", quit, not_a_number, 0, "1"},
    {"x\n1", quit, not_a_number, 0, "1"},
    {"2", quit, value, 2, ""},
    // End of input before a digit, after white space or a sign.
    {"", friends, end_of_input, 0, ""},
    {" \n\t", friends, end_of_input, 0, ""},
    {"-", friends, end_of_input, 0, ""},
    {"　＋", quit, end_of_input, 0, ""},
};

Answer read_from(const Texts& texts, const std::string& input, AnswerKind kind, std::size_t chunk,
                 std::string& unread) {
  MemoryChannel channel(input, chunk);
  Console console(channel);
  const Answer answer = read_answer(console, texts, kind);
  unread.clear();
  while (console.peek() != Console::end_of_input) {
    unread.push_back(static_cast<char>(console.peek()));
    console.skip(1);
  }
  return answer;
}

class AnswerTest : public TextsTableTest {};

TEST_P(AnswerTest, TableOfAnswers) {
  for (const Case& c : cases) {
    // A byte at a time, the look-ahead must cross reads just as it does within one.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, SIZE_MAX}) {
      SCOPED_TRACE(testing::Message() << "input \"" << c.input << "\", chunk " << chunk);
      std::string unread;
      const Answer answer = read_from(texts(), encode(c.input, charset()), c.kind, chunk, unread);
      EXPECT_EQ(answer.status, c.status);
      if (c.status == value) {
        EXPECT_EQ(answer.value, c.value);
      }
      EXPECT_EQ(unread, encode(c.unread, charset()));
    }
  }
}

TEST_P(AnswerTest, BrokenDoubleByteCharacterIsNotANumber) {
  std::string unread;
  // A lead byte with nothing after it, and one with the wrong trail byte.
  EXPECT_EQ(read_from(texts(), "\x82", friends, 1, unread).status, not_a_number);
  EXPECT_EQ(read_from(texts(), "\x82\x41\n9", points, 1, unread).status, not_a_number);
  EXPECT_EQ(unread, "9");
  // A number ends where a broken character begins, which the next read meets.
  const Answer answer = read_from(texts(), "5\x82", points, 1, unread);
  EXPECT_EQ(answer.status, value);
  EXPECT_EQ(answer.value, 5);
  EXPECT_EQ(unread, "\x82");
}

TEST_P(AnswerTest, EndlessDigitsAreReadToTheirEnd) {
  std::string input = "-" + std::string(1'000'000, '9') + " tail\n77";
  std::string unread;
  EXPECT_EQ(read_from(texts(), input, points, 4096, unread).status, out_of_range);
  EXPECT_EQ(unread, "77");
}

PORONEKO_FOR_EACH_TEXTS_TABLE(AnswerTest);

}  // namespace
