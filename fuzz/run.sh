#!/usr/bin/env bash
# Runs each fuzz target for SECONDS (default 60) from its committed corpus.
# Build them first: cmake --preset fuzz && cmake --build --preset fuzz
# New inputs go to build/fuzz/corpus/<name>, findings to build/fuzz/findings/;
# the script fails on the first finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
mkdir -p build/fuzz/findings
for name in answer dialogue; do
  mkdir -p "build/fuzz/corpus/$name"
  echo "fuzz_$name: $seconds s"
  "build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/findings/ \
    "build/fuzz/corpus/$name" "fuzz/corpus/$name"
done
