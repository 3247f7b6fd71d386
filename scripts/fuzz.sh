#!/usr/bin/env bash
# Fuzzes the BMP reader, the icon and metafile checks, and the halftone
# commands and output writers on the small pictures it decodes, with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer.
# Usage: scripts/fuzz.sh [SECONDS]   (default 60)
# Configures build-fuzz/ with clang, builds the target and its seed
# generator, writes the seed corpus, adds every kept crash input, and runs the
# fuzzer for SECONDS. Fails on any crash or sanitizer report; the input that
# caused it is left in build-fuzz/artifacts/ (keep it in tests/fuzz/crashes/ with
# its expected outcome beside it, as the README there says).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash scripts/install-deps.sh build test

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DHALFTONE_FUZZ=ON -DHALFTONE_TESTS=OFF -DHALFTONE_GUI=OFF -DHALFTONE_BENCH=OFF
cmake --build build-fuzz -j"$(nproc)" --target bmp_fuzzer bmp_fuzz_seeds

corpus=build-fuzz/corpus
artifacts=build-fuzz/artifacts
rm -rf "$corpus" "$artifacts"
mkdir -p "$corpus" "$artifacts"
build-fuzz/tests/fuzz/bmp_fuzz_seeds "$corpus"
find tests/fuzz/crashes -type f ! -name '*.md' ! -name '*.expected' -exec cp {} "$corpus" \;

echo "== fuzzing for ${seconds} s"
build-fuzz/tests/fuzz/bmp_fuzzer -max_total_time="$seconds" -max_len=16384 -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus"
echo "== fuzzing found nothing"
