#include "program.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "encoding.hpp"

ProgramUnderTest program_under_test;

int run_program_tests(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--exe=", 0) == 0) {
      program_under_test.exe = arg.substr(6);
    } else if (arg.rfind("--charset=", 0) == 0) {
      program_under_test.charset = arg.substr(10);
    } else {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  if (program_under_test.exe.empty() && !GTEST_FLAG_GET(list_tests)) {
    std::fprintf(stderr, "usage: %s --exe=PATH [--charset=NAME]\n", argv[0]);
    return 2;
  }
  return RUN_ALL_TESTS();
}

std::string screen_bytes(std::string_view utf8) {
  std::string text(utf8);
  const std::string placeholder = "{website}";
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at)) {
    text.replace(at, placeholder.size(), PORONEKO_WEBSITE_URL);
  }
  return encode(text, program_under_test.charset.c_str());
}
