// Test helper: the two texts tables, with the encoding each one is in, for
// the tests that run once per table.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "texts.hpp"

/// One texts table and the charset of its bytes, as iconv names it.
struct TextsTable {
  const char* name;
  const Texts* texts;
  const char* charset;
};

/// Both tables.
inline const TextsTable texts_tables[] = {{"cp932", &cp932_texts, PORONEKO_ENCODING_cp932},
                                          {"utf8", &utf8_texts, PORONEKO_ENCODING_utf8}};

/// A test that runs once with each table.
class TextsTableTest : public testing::TestWithParam<TextsTable> {
 protected:
  /// The table of this run.
  const Texts& texts() const { return *GetParam().texts; }
  /// The charset of this run's table.
  const char* charset() const { return GetParam().charset; }
};

/// Names each run after its table.
inline std::string texts_table_name(const testing::TestParamInfo<TextsTable>& info) {
  return info.param.name;
}

/// Runs the TextsTableTest subclass `suite` once with each table.
#define PORONEKO_FOR_EACH_TEXTS_TABLE(suite) \
  INSTANTIATE_TEST_SUITE_P(Texts, suite, testing::ValuesIn(texts_tables), texts_table_name)
