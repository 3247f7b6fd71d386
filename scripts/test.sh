#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a normal build,
# a build under AddressSanitizer and UndefinedBehaviorSanitizer, and a short
# fuzzing run of the BMP reader.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

echo "== normal build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DHALFTONE_GUI=ON -DHALFTONE_TESTS=ON -DHALFTONE_BENCH=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== sanitizer build and tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALFTONE_GUI=ON -DHALFTONE_TESTS=ON -DHALFTONE_SANITIZE=ON -DHALFTONE_BENCH=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== fuzzing the BMP reader"
bash scripts/fuzz.sh "${HALFTONE_FUZZ_SECONDS:-60}"
