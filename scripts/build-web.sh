#!/usr/bin/env bash
# Builds the web page with Debian's emscripten: build-web/web/halftone.html,
# one file with the program's C++ inside (and build-web/web/halftone.js, the
# same module alone, which the Node check loads).
# Usage: scripts/build-web.sh [BUILD_DIR]   (build-web unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-web}
command -v emcmake >/dev/null || { echo "build-web: emscripten is not installed (scripts/install-deps.sh web)" >&2; exit 1; }
# Debian's emscripten runs its JavaScript tools with the system's node, which
# finds Debian's packaged modules (acorn) only on this path when it is not
# Debian's own node.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)" --target halftone_page
