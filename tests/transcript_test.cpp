// The transcript reader of the tests: a file it cannot read fails, naming
// the file, and the placeholders stand for the reference's lines.
#include "transcript.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "settings.hpp"

namespace {

/// A folder of its own under the test's temporary folder, removed at the end.
class TranscriptFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(testing::TempDir()) /
              ("poroneko_transcripts_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  /// Writes `contents` to the file `name` in the folder and returns its path.
  std::filesystem::path write(const std::string& name, const std::string& contents) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  /// The message of the error that loading `path` throws, or "" when it loads.
  static std::string load_error(const std::filesystem::path& path) {
    try {
      load_transcript(path);
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return "";
  }

  std::filesystem::path folder_;
};

TEST_F(TranscriptFileTest, AFileThatCannotBeReadFailsWithItsName) {
  const struct {
    const char* contents;
    const char* says;
  } cases[] = {
      {"input: 1\n", "no \"output:\" line"},
      {"input: 1\noutputs:\nx\n", "line 2 is not"},
      {"inputs: 1\noutput:\nx\n", "line 1 is not"},
      {"output:\nx\n", "no \"input:\" line"},
      {"input: 1\noutput:\n{banner}\n{greeting}\n", "unknown placeholder {greeting}"},
      {"part: banner 1-4\ninput: 1\noutput:\nx\n", "names the parts of the screen"},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.contents);
    const std::filesystem::path path = write("broken.txt", test_case.contents);
    const std::string error = load_error(path);
    EXPECT_EQ(error.rfind(path.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(test_case.says), std::string::npos) << error;
  }
  const std::filesystem::path missing = folder_ / "missing.txt";
  EXPECT_EQ(load_error(missing), missing.string() + ": cannot be opened");
  EXPECT_THROW(named_transcript("no_such_transcript"), std::runtime_error);
}

TEST_F(TranscriptFileTest, AFolderKeepsABrokenFileAsAFailingTranscript) {
  write("good.txt", "input: 1\noutput:\nx\n");
  write("bad.txt", "input: 1\n");
  const std::vector<Transcript> transcripts = load_transcripts(folder_);
  ASSERT_EQ(transcripts.size(), 2u);
  EXPECT_EQ(transcripts[0].name, "bad");
  EXPECT_NE(transcripts[0].error.find("bad.txt: no \"output:\" line"), std::string::npos);
  EXPECT_EQ(transcripts[1].error, "");
  EXPECT_EQ(transcripts[1].output, "x");
  std::filesystem::remove_all(folder_);
  const std::vector<Transcript> none = load_transcripts(folder_);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_NE(none[0].error.find(folder_.string()), std::string::npos);
}

TEST(TranscriptPlaceholderTest, PartsAreTheReferenceLinesAndTheRestComesFromTheBuild) {
  const Transcript reference = named_transcript("one_cycle");
  const std::string screen = reference.output;
  const std::string banner = std::string(PORONEKO_VERSION) + "\n";
  EXPECT_EQ(screen.rfind(banner, 0), 0u);
  EXPECT_EQ(expand_placeholders("{banner}\n{website}\n"),
            screen.substr(0, screen.find(PORONEKO_WEBSITE_URL)) + PORONEKO_WEBSITE_URL + "\n");
  const std::string newsletter = expand_placeholders("{newsletter}");
  EXPECT_NE(screen.find("です\n\n" + newsletter + "\n終了しますか"), std::string::npos);
  EXPECT_EQ(expand_placeholders("{version} {nothing"),
            banner.substr(0, banner.size() - 1) + " {nothing");
  EXPECT_THROW(expand_placeholders("{versions}"), std::runtime_error);
}

TEST(TranscriptPlaceholderTest, OnlyTheReferenceSpellsTheScreenOut) {
  const std::string newsletter = expand_placeholders("{newsletter}");
  for (const char* folder : {PORONEKO_TRANSCRIPTS_DIR, PORONEKO_DIALOGUES_DIR}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().filename() == "one_cycle.txt") continue;
      std::ifstream file(entry.path(), std::ios::binary);
      const std::string text{std::istreambuf_iterator<char>(file), {}};
      // The version stands first in the banner, so this finds a banner spelled out too.
      EXPECT_EQ(text.find(PORONEKO_VERSION), std::string::npos)
          << entry.path() << " spells out the version: write {banner} or {version}";
      EXPECT_EQ(text.find(newsletter), std::string::npos)
          << entry.path() << " spells out the newsletter: write {newsletter}";
    }
  }
}

}  // namespace
