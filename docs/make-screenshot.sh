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

# Xvfb picks a free display number and writes it to the pipe.
pipe=$(mktemp -u); mkfifo "$pipe"
Xvfb -displayfd 3 -screen 0 1100x860x24 -nolisten tcp -noreset 3>"$pipe" 2>/dev/null & xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$pipe"' EXIT
read -r -t 15 number < "$pipe"
export DISPLAY=:$number
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
"$program" & app=$!
trap 'kill $app 2>/dev/null; kill $xvfb 2>/dev/null; rm -f "$pipe"' EXIT

xdotool mousemove 1 1
window=$(timeout 20 xdotool search --sync --onlyvisible --class halftone | head -1)
xdotool windowfocus --sync "$window"
xdotool key --window "$window" alt+f; sleep 1; xdotool key Return
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Open$' | head -1)
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 "$picture"
for _ in 1 2 3; do
  xdotool search --onlyvisible --name '^Open$' >/dev/null || break
  xdotool key Return; sleep 1
done
# Processing, then its second command: the matrix halftone.
xdotool windowfocus --sync "$window"
xdotool key --window "$window" alt+f; sleep 1
xdotool key Right; sleep 1; xdotool key Down; sleep 0.5; xdotool key Return; sleep 2
import -window root -crop 863x671+148+117 +repage docs/screenshot.png
echo "wrote docs/screenshot.png"
