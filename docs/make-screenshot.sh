#!/usr/bin/env bash
# Makes docs/screenshot.png: the program on a private X server with
# samples/chart.bmp loaded and halftoned by the matrix command, driven by
# xdotool as a person would. Usage: docs/make-screenshot.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program=$build/app/halftone
picture=$PWD/samples/chart.bmp
[[ -x $program ]] || { echo "build $program first" >&2; exit 1; }

source docs/virtual-display.sh
start_display 1100x860
start_program "$program"
# The pointer rests inside the window, on its menu bar.
xdotool mousemove --window "$window" 300 10
press alt+f Return
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Open$' | head -1)
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 "$picture"
for _ in 1 2 3; do
  xdotool search --onlyvisible --name '^Open$' >/dev/null || break
  xdotool key Return; sleep 1
done
# Processing, then its second command: the matrix halftone.
press alt+f Right Down Return; sleep 1.5
shoot screenshot.png
