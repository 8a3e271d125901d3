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
  std::string output;               // UTF-8, placeholders expanded
  /// The encodings (iconv names) whose programs it holds for; empty for every encoding.
  std::vector<std::string> encodings;
  /// Why the file could not be read, with its name; empty when it was read.
  std::string error;
};

/// True when `transcript` holds for a program whose encoding is `charset`.
bool holds_in(const Transcript& transcript, const std::string& charset);

/// Names the transcript in test output.
void PrintTo(const Transcript& transcript, std::ostream* out);

/// Reads one transcript file; throws std::runtime_error, naming the file,
/// when it is missing or not in the format.
Transcript load_transcript(const std::filesystem::path& path);

/// Every transcript, sorted by name. A file that cannot be read is one with
/// `error` set, so that the test that uses it fails.
std::vector<Transcript> load_transcripts();
/// Every transcript in `folder` (each file ending in .txt), sorted by name.
std::vector<Transcript> load_transcripts(const std::filesystem::path& folder);

/// The transcript called `name` (for example "one_cycle"); throws as load_transcript.
Transcript named_transcript(const std::string& name);

/// `text` with the placeholders of the transcripts filled in: {version} and
/// {website} from the build, and each part that the reference transcript
/// names ({banner}, {newsletter}) as its lines there. Throws on an unknown one.
std::string expand_placeholders(const std::string& text);

/// A written input as bytes for the program under test: escapes \n \t \r
/// \v \f \\, \uHHHH (a character) and \xHH (a raw byte), the rest in the
/// program's encoding.
std::string input_bytes(const std::string& written);
