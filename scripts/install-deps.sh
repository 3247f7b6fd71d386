#!/usr/bin/env bash
# Installs the Debian 12 packages that halftone needs and the machine lacks.
# Usage: scripts/install-deps.sh [build] [gui] [test] [bench] [web] [browser]
#        (default: all but browser, which only scripts/test.sh --all needs)
set -euo pipefail

declare -A groups=(
  [build]="g++ cmake make pkgconf libspng-dev libjpeg62-turbo-dev libfftw3-dev libfreetype-dev libfontconfig-dev libgif-dev"
  [gui]="qt6-base-dev libgl-dev libxcb1-dev fonts-wqy-microhei"
  [test]="libgtest-dev zlib1g-dev clang clang-format libclang-rt-14-dev xvfb xauth xdotool x11-utils imagemagick openbox python3-pil poppler-utils desktop-file-utils appstream groff-base man-db dpkg-dev librsvg2-bin bash-completion"
  [bench]="libbenchmark-dev python3-pil netpbm imagemagick time"
  # The web page: the compiler (it brings node, which runs the page's check).
  [web]="emscripten"
  # The page in a real browser (puppeteer-core from npm drives it), with a
  # font for its Chinese captions.
  [browser]="chromium fonts-wqy-microhei"
)

wanted=()
for group in "${@:-build gui test bench web}"; do
  for g in $group; do wanted+=(${groups[$g]}); done
done

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
