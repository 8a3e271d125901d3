#!/usr/bin/env bash
# Measures build/web/poroneko-points.html in headless Chromium: its size, the
# time to its first prompt and the time from Enter to the next prompt, with
# the CPU slowed 4 times as on a mid-range phone.
# Asserts nothing about speed.
#   bench/web.sh
# Needs the web build (cmake --workflow --preset web) and, as its tests do,
# chromium, chromium-driver, python3-selenium and fonts-ipafont-gothic.
set -euo pipefail
cd "$(dirname "$0")/.."
page=build/web/poroneko-points.html
[ -f "$page" ] || { echo "build it first: cmake --workflow --preset web" >&2; exit 1; }
exec /usr/bin/python3 bench/web.py "$page"
