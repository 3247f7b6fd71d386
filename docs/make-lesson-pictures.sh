#!/usr/bin/env bash
# Makes the README's teaching pictures: docs/presentation.png (the step view
# in presentation mode, F5, on a 1024 x 768 screen, at the sample chart's
# first divergence) and docs/lesson-frame.png (the first frame of
# halftone-cli lesson from the same pixel). The program runs on a private X
# server and is driven by xdotool with real key presses, as a person would.
# Usage: docs/make-lesson-pictures.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program=$build/app/halftone
cli=$build/tools/halftone-cli
picture=$PWD/samples/chart.bmp
[[ -x $program && -x $cli ]] || { echo "build $program and $cli first" >&2; exit 1; }

frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
"$cli" lesson "$picture" 560 1 --count 1 --output-dir "$frames/lesson" >/dev/null
cp "$frames/lesson/frame-0001.png" docs/lesson-frame.png
echo "wrote docs/lesson-frame.png"

source docs/virtual-display.sh
start_display 1024x768
# A window manager, so that full screen is the screen's, as on a desktop.
openbox >/dev/null 2>&1 & wm=$!
trap 'kill ${app:-} ${wm:-} ${xvfb:-} 2>/dev/null || true; rm -rf "$frames"' EXIT
sleep 1
start_program "$program" "$picture"
xdotool mousemove 400 400
# The step view at the first divergence (D), then presentation mode.
press ctrl+9; sleep 2
press d; sleep 1
press F5; sleep 2
shoot presentation.png
