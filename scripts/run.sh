#!/usr/bin/env bash
# Installs what the window program needs, builds it (Release) into build/
# and starts it. Without a display it says how to run it and exits with 1.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build gui
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DHALFTONE_TESTS=OFF -DHALFTONE_BENCH=OFF
cmake --build build -j"$(nproc)" --target halftone
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Run it on a desktop, or under a virtual X server:" >&2
  echo "  bash scripts/install-deps.sh test && xvfb-run -a build/app/halftone" >&2
  exit 1
fi
exec build/app/halftone
