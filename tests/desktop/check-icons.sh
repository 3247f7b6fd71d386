#!/usr/bin/env bash
# The icon theme holds every size the desktop asks for and the scalable icon,
# and the scalable icon, rendered at each whole multiple of 32 pixels, gives
# exactly the pixels of the drawn PNG of that size: all come from one picture.
# Usage: check-icons.sh HICOLOR-FOLDER RSVG-CONVERT HALFTONE-CLI
set -euo pipefail
theme=$1 rsvg=$2 cli=$3
id=org.halftone.Halftone
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
svg=$theme/scalable/apps/$id.svg
[[ -s $svg ]] || { echo "missing $svg" >&2; exit 1; }
for size in 16 24 32 48 64 128 256; do
  png=$theme/${size}x${size}/apps/$id.png
  [[ -s $png ]] || { echo "missing $png" >&2; exit 1; }
  "$cli" convert "$png" "$scratch/drawn.ppm"
  [[ $(head -c 20 "$scratch/drawn.ppm" | sed -n 2p) == "$size $size" ]] || { echo "$png is not $size x $size" >&2; exit 1; }
  if (( size % 32 == 0 )); then
    "$rsvg" -w "$size" -h "$size" "$svg" -o "$scratch/scalable.png"
    "$cli" convert "$scratch/scalable.png" "$scratch/scalable.ppm"
    cmp -s "$scratch/drawn.ppm" "$scratch/scalable.ppm" || { echo "$svg at $size px differs from $png" >&2; exit 1; }
  fi
done
echo "icons: $(ls "$theme" | tr '\n' ' ')"
