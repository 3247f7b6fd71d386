#!/usr/bin/env bash
# Lays out every C++ file of the project by .clang-format, with Debian 12's
# clang-format 14; with --check, changes nothing and fails (listing the files)
# when a file is not laid out so.
# Usage: scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=$(command -v clang-format-14 || command -v clang-format || true)
[[ -n $formatter ]] || { echo "format: clang-format is not installed (scripts/install-deps.sh test)" >&2; exit 1; }

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ ${1:-} == --check ]]; then
  if ! report=$("$formatter" --dry-run -Werror "${files[@]}" 2>&1); then
    echo "format: not laid out by .clang-format (run scripts/format.sh):" >&2
    grep -o '^[^:]*\.\(cpp\|h\):' <<<"$report" | sort -u | sed 's/:$//; s/^/  /' >&2
    exit 1
  fi
  echo "format: ${#files[@]} files laid out by .clang-format"
else
  "$formatter" -i "${files[@]}"
fi
