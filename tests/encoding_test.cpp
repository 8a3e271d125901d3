// The tests' own encoder, whose CP932 table the build writes with iconv: it
// must give iconv's bytes, also where CP932 has one code for two characters.
#include "encoding.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(EncodingTest, EncodesAsIconvDoes) {
  const std::pair<const char*, const char*> cases[] = {
      {"ぽろねこ 12", "\x82\xDB\x82\xEB\x82\xCB\x82\xB1 12"},
      {"ｱ", "\xB1"},
      // Characters that CP932 writes with the code of another, as iconv does.
      {"−", "\x81\x7C"},   // U+2212 as the full-width hyphen-minus
      {"〜", "\x81\x60"},  // U+301C as the full-width tilde
      {"¥", "\x5C"},
  };
  for (const auto& [utf8, cp932] : cases) EXPECT_EQ(encode(utf8), cp932) << utf8;
  EXPECT_EQ(encode("ぽろねこ", "UTF-8"), "ぽろねこ");
}

TEST(EncodingTest, DecodesAsIconvDoes) {
  const std::pair<const char*, const char*> cases[] = {
      {"\x82\xDB\x82\xEB\x82\xCB\x82\xB1\n", "ぽろねこ\n"},
      {"\x81\x7C", "－"},
      {"\xB1", "ｱ"},
      {"\xED\x40", "纊"},  // an NEC-selected IBM extension, written at 0xFA5C by iconv
  };
  for (const auto& [cp932, utf8] : cases) EXPECT_EQ(decode(cp932), utf8) << utf8;
}

TEST(EncodingTest, RefusesWhatIsNoText) {
  // Lead bytes with a trail byte that is no character, even one that is a
  // character alone; a lead byte at the end; bytes that are no character.
  for (const char* cp932 : {"\x85\x40", "\x85\xB1", "1\x82", "\x80", "\xA0", "\xFD"}) {
    EXPECT_THROW(decode(cp932), std::runtime_error) << cp932;
  }
  EXPECT_THROW(encode("😀"), std::runtime_error);
  for (const char* utf8 : {"\xC0\x80", "\xE3\x81", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
    EXPECT_THROW(encode(utf8, "UTF-8"), std::runtime_error) << utf8;
    EXPECT_THROW(decode(utf8, "UTF-8"), std::runtime_error) << utf8;
  }
  EXPECT_THROW(encode("a", "EUC-JP"), std::runtime_error);
}

}  // namespace
