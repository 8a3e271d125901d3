// Test helper: the transcripts under tests/transcripts, readable UTF-8 files
// that give the program's inputs and the screen they must produce.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

/// One transcript: inputs that must each give the same screen.
struct Transcript {
  std::string name;
  std::vector<std::string> inputs;  // with escapes as written
  std::string output;               // UTF-8, as written
  /// The encodings (iconv names) whose programs it holds for; empty for every encoding.
  std::vector<std::string> encodings;
};

/// True when `transcript` holds for a program whose encoding is `charset`.
bool holds_in(const Transcript& transcript, const std::string& charset);

/// Names the transcript in test output.
void PrintTo(const Transcript& transcript, std::ostream* out);

/// Reads one transcript file.
Transcript load_transcript(const std::filesystem::path& path);

/// Every transcript, sorted by name.
std::vector<Transcript> load_transcripts();
/// Every transcript in `folder` (each file ending in .txt), sorted by name.
std::vector<Transcript> load_transcripts(const std::filesystem::path& folder);

/// The transcript called `name` (for example "one_cycle").
Transcript named_transcript(const std::string& name);

/// A written input as bytes for the program under test: escapes \n \t \r
/// \v \f \\, \uHHHH (a character) and \xHH (a raw byte), the rest in the
/// program's encoding.
std::string input_bytes(const std::string& written);
