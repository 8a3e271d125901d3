#include "locale.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LocaleTest, TheFirstVariableSetAndNotEmptyDecides) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    const char* decides;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, ""},
      {nullptr, nullptr, "ja_JP.UTF-8", "ja_JP.UTF-8"},
      {nullptr, "C", "ja_JP.UTF-8", "C"},
      {"C.UTF-8", "C", "ja_JP.SJIS", "C.UTF-8"},
      {"", "", "en_US.UTF-8", "en_US.UTF-8"},
      {"", "UTF-8", nullptr, "UTF-8"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(character_locale(c.lc_all, c.lc_ctype, c.lang), c.decides)
        << (c.lc_all ? c.lc_all : "(unset)") << " " << (c.lc_ctype ? c.lc_ctype : "(unset)") << " "
        << (c.lang ? c.lang : "(unset)");
  }
}

TEST(LocaleTest, OnlyTheUtf8CodesetMeansUtf8) {
  const char* utf8[] = {"C.UTF-8",          "ja_JP.UTF-8", "en_US.utf8", "ja_JP.Utf-8",
                        "de_DE.UTF-8@euro", "UTF-8",       "utf8",       "C.UTF8"};
  for (const char* locale : utf8) EXPECT_TRUE(is_utf8_locale(locale)) << locale;
  const char* others[] = {
      "",       "C",      "POSIX",        "ja_JP.SJIS", "ja_JP.eucJP", "ja_JP", "ja_JP.UTF-16",
      "UTF-8x", "xUTF-8", "ja_JP.UTF-8x", "UTF_8",      "ja_JP@UTF-8"};
  for (const char* locale : others) EXPECT_FALSE(is_utf8_locale(locale)) << locale;
}

}  // namespace
