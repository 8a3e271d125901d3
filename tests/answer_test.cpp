#include "answer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "encoding.hpp"
#include "memory_channel.hpp"

namespace {

constexpr AnswerStatus value = AnswerStatus::value;
constexpr AnswerStatus out_of_range = AnswerStatus::out_of_range;
constexpr AnswerStatus not_a_number = AnswerStatus::not_a_number;
constexpr AnswerStatus end_of_input = AnswerStatus::end_of_input;
constexpr AnswerKind number = AnswerKind::number;
constexpr AnswerKind yes_no = AnswerKind::yes_no;

struct Case {
  const char* input;  // UTF-8, encoded for the console before it is read
  AnswerKind kind;
  AnswerStatus status;
  std::int32_t value;
  const char* unread;  // what the read leaves for the next one, in UTF-8
};

const Case cases[] = {
    // Plain numbers, signs and leading zeros; the byte after the number stays.
    {"3\n", number, value, 3, "\n"},
    {"+005\n", number, value, 5, "\n"},
    {"-3 100\n", number, value, -3, " 100\n"},
    {"-0", number, value, 0, ""},
    {"000", yes_no, value, 0, ""},
    {"12 34\n", number, value, 12, " 34\n"},
    {"7x\n", number, value, 7, "x\n"},
    // White space of every kind before the answer, the ideographic space too.
    {" \t\n\v\f\r\n\n 42\n", number, value, 42, "\n"},
    {"　　8", number, value, 8, ""},
    // Full-width digits and signs, mixed freely with half-width ones.
    {"１２\n", number, value, 12, "\n"},
    {"1２3", number, value, 123, ""},
    {"－４", number, value, -4, ""},
    {"＋0９", number, value, 9, ""},
    {"-１", number, value, -1, ""},
    // The limits of the 32-bit range, and just past them.
    {"2147483647", number, value, 2147483647, ""},
    {"-2147483648", number, value, -2147483648, ""},
    {"0000000000002147483647", number, value, 2147483647, ""},
    {"2147483648 5\n6", number, out_of_range, 0, "6"},
    {"-2147483649\n", number, out_of_range, 0, ""},
    {"99999999999999999999999999999 rest\n1", number, out_of_range, 0, "1"},
    {"４２９４９６７２９６", number, out_of_range, 0, ""},
    // Not a number: the rest of the line goes, the next line stays.
    {"abc\n3", number, not_a_number, 0, "3"},
    {"+\n5", number, not_a_number, 0, "5"},
    {"+ 5\n", number, not_a_number, 0, ""},
    {"--5\n", number, not_a_number, 0, ""},
    {"Ａ1\n2", number, not_a_number, 0, "2"},
    {"Y\n", number, not_a_number, 0, ""},
    {"\x1b[A\n1", number, not_a_number, 0, "1"},
    // The quit prompt's letters, taken alone.
    {"Y\n", yes_no, value, 1, "\n"},
    {"yes\n", yes_no, value, 1, "es\n"},
    {"Ｙ", yes_no, value, 1, ""},
    {"ｙ", yes_no, value, 1, ""},
    {"No\n", yes_no, value, 0, "o\n"},
    {"n", yes_no, value, 0, ""},
    {"Ｎ", yes_no, value, 0, ""},
    {"ｎ", yes_no, value, 0, ""},
    {"-Y", yes_no, value, -1, ""},
    {"x\n1", yes_no, not_a_number, 0, "1"},
    {"2", yes_no, value, 2, ""},
    // End of input before a digit, after white space or a sign.
    {"", number, end_of_input, 0, ""},
    {" \n\t", number, end_of_input, 0, ""},
    {"-", number, end_of_input, 0, ""},
    {"　＋", yes_no, end_of_input, 0, ""},
};

Answer read_from(const std::string& input, AnswerKind kind, std::size_t chunk,
                 std::string& unread) {
  MemoryChannel channel(input, chunk);
  Console console(channel, false);
  const Answer answer = read_answer(console, kind);
  unread.clear();
  while (console.peek() != Console::end_of_input) {
    unread.push_back(static_cast<char>(console.peek()));
    console.skip(1);
  }
  return answer;
}

TEST(AnswerTest, TableOfAnswers) {
  for (const Case& c : cases) {
    // A byte at a time, the look-ahead must cross reads just as it does within one.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, SIZE_MAX}) {
      SCOPED_TRACE(testing::Message() << "input \"" << c.input << "\", chunk " << chunk);
      std::string unread;
      const Answer answer =
          read_from(encode(c.input, PORONEKO_CONSOLE_ENCODING), c.kind, chunk, unread);
      EXPECT_EQ(answer.status, c.status);
      if (c.status == value) {
        EXPECT_EQ(answer.value, c.value);
      }
      EXPECT_EQ(unread, encode(c.unread, PORONEKO_CONSOLE_ENCODING));
    }
  }
}

TEST(AnswerTest, BrokenDoubleByteCharacterIsNotANumber) {
  std::string unread;
  // A lead byte with nothing after it, and one with the wrong trail byte.
  EXPECT_EQ(read_from("\x82", number, 1, unread).status, not_a_number);
  EXPECT_EQ(read_from("\x82\x41\n9", number, 1, unread).status, not_a_number);
  EXPECT_EQ(unread, "9");
  // A number ends where a broken character begins, which the next read meets.
  const Answer answer = read_from("5\x82", number, 1, unread);
  EXPECT_EQ(answer.status, value);
  EXPECT_EQ(answer.value, 5);
  EXPECT_EQ(unread, "\x82");
}

TEST(AnswerTest, EndlessDigitsAreReadToTheirEnd) {
  std::string input = "-" + std::string(1'000'000, '9') + " tail\n77";
  std::string unread;
  EXPECT_EQ(read_from(input, number, 4096, unread).status, out_of_range);
  EXPECT_EQ(unread, "77");
}

}  // namespace
