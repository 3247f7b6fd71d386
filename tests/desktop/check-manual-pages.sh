#!/usr/bin/env bash
# Renders each manual page as man shows it, with every groff warning on, and
# fails on any warning or error.
# Usage: check-manual-pages.sh PAGE...
set -euo pipefail
status=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -E UTF-8 -l "$page" 2>&1 >/dev/null) || status=1
  warnings+=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1) || status=1
  if [[ -n "$warnings" ]]; then
    echo "$page:" >&2
    echo "$warnings" >&2
    status=1
  fi
done
exit $status
