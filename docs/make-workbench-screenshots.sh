#!/usr/bin/env bash
# Makes the window manual's pictures of the comparison views: docs/side-by-side.png,
# docs/tone-map.png, docs/tone-response.png, docs/wraps.png, docs/steps.png
# and docs/spectra.png. The program runs on a private X server with
# samples/chart.bmp named on its command line and is driven by xdotool with
# real key presses, as a person would.
# With a second argument, every other view is shot into that folder too.
# Usage: docs/make-workbench-screenshots.sh [BUILD-DIR [ALL-VIEWS-DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
all=${2:-}
program=$build/app/halftone
picture=$PWD/samples/chart.bmp
[[ -x $program ]] || { echo "build $program first" >&2; exit 1; }

source docs/virtual-display.sh
start_display 1100x1100
start_program "$program" "$picture"
# The pointer rests inside the window, on the picture area.
xdotool mousemove 400 400

# Processing: the pixel-colour halftone, then the matrix halftone.
press alt+f Right Return; sleep 1
press alt+f Right Down Return; sleep 1

# Side by side, zoomed about a spot where the two part: the edge below the
# colour bars, at 3x.
press ctrl+5
xdotool mousemove 300 470
for _ in 1 2; do xdotool keydown ctrl click 4 keyup ctrl; sleep 0.5; done
xdotool mousemove 1050 880; sleep 0.5
shoot side-by-side.png

# The tone map, scrolled to its legend; then the tone-response plot.
press ctrl+6; press ctrl+0; press End
shoot tone-map.png
press ctrl+7
shoot tone-response.png

# The wrap view where the two halftones differ most: Ctrl+G goes there (side
# by side at 800 %), Ctrl+8 shows the same place with the wraps marked. The
# tone figures are worked out while the window runs; the wrap view waits for
# its marks.
press ctrl+g; sleep 2
press ctrl+8; sleep 2
shoot wraps.png

# The step view at a carry: the first divergence (D), then on to the next
# step whose share wraps (W), where the red byte runs past 255 into green;
# with 8 x 6 larger cells, in a window large enough for them to show the
# packed colours.
xdotool windowmove "$window" 0 0; xdotool windowsize "$window" 1090 880; sleep 0.5
press ctrl+9; sleep 1
press d w ctrl+plus
shoot steps.png

if [[ -n $all ]]; then
  mkdir -p "$all"
  press ctrl+0
  press ctrl+1; shoot original.png "$all"
  press ctrl+2; shoot matrix.png "$all"
  press ctrl+3; shoot tbitmap.png "$all"
  press ctrl+4; shoot difference.png "$all"
  press ctrl+5; shoot side-by-side-100.png "$all"
  press ctrl+6; shoot tone-map-100.png "$all"
  press ctrl+7; shoot tone-response-100.png "$all"
  press ctrl+8; shoot wraps-100.png "$all"
  press ctrl+i; shoot figures-100.png "$all"
fi

# The spectra view, in a window made tall enough for its whole page; it
# measures every source value first (some seconds), then shows the one where
# the two commands differ most.
xdotool windowsize "$window" 863 1040
press ctrl+f; sleep 40
shoot spectra.png
