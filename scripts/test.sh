#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test.
#
#   scripts/test.sh         the quick command: the code's layout checked
#                           (scripts/format.sh --check, and no two folders
#                           including each other: check-dependencies.py),
#                           one normal build,
#                           every test in it (with the desktop files validated
#                           and the manual pages rendered), the web page built
#                           with emscripten and its module checked under Node
#                           against halftone-cli, and the Debian packages
#                           built, unpacked and started
#   scripts/test.sh --all   the thorough one: the above, then a build under
#                           AddressSanitizer and UndefinedBehaviorSanitizer, a
#                           build of the plain C++ targets under
#                           ThreadSanitizer, a short fuzzing run, and the web
#                           page in headless Chromium (its install and the
#                           browser's start do not fit the quick budget)
set -euo pipefail
cd "$(dirname "$0")/.."
thorough=false
case "${1:-}" in
  --all) thorough=true ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--all]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
jobs=$(nproc)

echo "== layout of the code"
bash scripts/format.sh --check
python3 scripts/check-dependencies.py

echo "== normal build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DHALFTONE_GUI=ON -DHALFTONE_TESTS=ON -DHALFTONE_BENCH=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== web page (emscripten) and its module under Node"
bash scripts/build-web.sh build-web
node web/tests/bridge.test.cjs build/tools/halftone-cli build-web/web/halftone.js

echo "== Debian packages, unpacked and started"
bash scripts/check-packages.sh build

$thorough || { echo "== quick tests passed (scripts/test.sh --all adds the sanitizers and fuzzing)"; exit 0; }

echo "== sanitizer build and tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALFTONE_GUI=ON -DHALFTONE_TESTS=ON -DHALFTONE_SANITIZE=ON -DHALFTONE_BENCH=OFF
cmake --build build-asan -j"$jobs"
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== ThreadSanitizer build and tests (build-tsan: the plain C++ targets)"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALFTONE_GUI=OFF -DHALFTONE_TESTS=ON -DHALFTONE_TSAN=ON -DHALFTONE_BENCH=OFF
cmake --build build-tsan -j"$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --test-dir build-tsan --output-on-failure -j"$jobs"

echo "== fuzzing the BMP reader"
bash scripts/fuzz.sh "${HALFTONE_FUZZ_SECONDS:-60}"

echo "== the web page in headless Chromium"
bash scripts/test-page.sh build/tools/halftone-cli build-web/web/halftone.html
