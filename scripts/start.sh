#!/usr/bin/env bash
# Installs what is missing, builds Lexiweave and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build/release

if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: starting Lexiweave on a virtual one (xvfb-run)."
  exec xvfb-run -a build/release/bin/lexiweave
fi
exec build/release/bin/lexiweave
