// Test helper: runs a program with bytes on its standard input and collects
// its standard output, standard error and exit status.
#pragma once

#include <string>
#include <vector>

/// What a finished run left behind.
struct RunResult {
  std::string out;
  std::string err;
  /// The exit status, or -1 when the process did not exit normally.
  int exit_status = -1;
  /// The signal that ended the process, or 0.
  int signal = 0;
  /// True when the run took longer than allowed and was killed.
  bool timed_out = false;
};

/// Runs `argv` with `input` on a pipe to its standard input, closed after the
/// last byte; kills it after `timeout_seconds`.
RunResult run_process(const std::vector<std::string>& argv, const std::string& input,
                      int timeout_seconds = 30);
