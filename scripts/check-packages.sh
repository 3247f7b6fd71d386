#!/usr/bin/env bash
# Builds the Debian packages with CPack in a build folder (default build/),
# unpacks each into a scratch folder with dpkg-deb -x (no root needed), checks
# what each declares and holds, and runs each unpacked program's --version.
# Usage: scripts/check-packages.sh [BUILD-FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" -j"$(nproc)" --target halftone halftone-cli halftone-icons
rm -f "$build"/halftone*.deb
(cd "$build" && cpack -G DEB >/dev/null)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-packages: $*" >&2; exit 1; }

version=$(sed -n 's/^project(halftone VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for package in halftone-cli halftone; do
  deb=$(ls "$build"/${package}_*.deb 2>/dev/null | head -1)
  [[ -n $deb ]] || fail "no package $package in $build"
  dpkg-deb -x "$deb" "$scratch/$package"
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "$package: $(basename "$deb"), Depends: $depends"
  [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "$package: version is not $version"
  [[ -s $scratch/$package/usr/share/doc/$package/copyright ]] || fail "$package: no copyright file"
done

cli=$scratch/halftone-cli/usr
cli_depends=$(dpkg-deb -f "$build"/halftone-cli_*.deb Depends)
grep -qi 'qt' <<<"$cli_depends" && fail "halftone-cli depends on Qt"
# FFTW for the spectra; FreeType, fontconfig and the font they find for the
# words on its pictures.
for needed in libfftw3-double3 fonts-wqy-microhei libfreetype6 libfontconfig1; do
  grep -q "$needed" <<<"$cli_depends" || fail "halftone-cli does not declare $needed"
done
for file in bin/halftone-cli share/man/man1/halftone-cli.1 share/bash-completion/completions/halftone-cli; do
  [[ -e $cli/$file ]] || fail "halftone-cli: no $file"
done
[[ $("$cli/bin/halftone-cli" --version) == "halftone-cli $version" ]] || fail "unpacked halftone-cli --version"

window=$scratch/halftone/usr
window_depends=$(dpkg-deb -f "$build"/halftone_*.deb Depends)
for needed in fonts-wqy-microhei qt6-qpa-plugins libqt6widgets6 libfftw3-double3; do
  grep -q "$needed" <<<"$window_depends" || fail "halftone does not declare $needed"
done
for file in bin/halftone share/applications/org.halftone.Halftone.desktop \
    share/metainfo/org.halftone.Halftone.metainfo.xml share/man/man1/halftone.1 \
    share/icons/hicolor/scalable/apps/org.halftone.Halftone.svg; do
  [[ -e $window/$file ]] || fail "halftone: no $file"
done
for size in 16 24 32 48 64 128 256; do
  [[ -e $window/share/icons/hicolor/${size}x${size}/apps/org.halftone.Halftone.png ]] || fail "halftone: no ${size}px icon"
done
# The web page, when it has been built (scripts/build-web.sh), goes with it.
page=$(sed -n 's/^HALFTONE_WEB_PAGE:FILEPATH=//p' "$build/CMakeCache.txt")
if [[ -n $page && -e $page ]]; then
  cmp -s "$page" "$window/share/halftone/web/halftone.html" || fail "halftone: no share/halftone/web/halftone.html"
  echo "halftone: carries the web page ($(stat -c %s "$page") bytes)"
fi
# --version needs no display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$window/bin/halftone" --version) || fail "unpacked halftone --version failed"
[[ $out == *"$version"* ]] || fail "unpacked halftone --version says '$out'"
echo "packages: both unpacked, both programs answer --version ($version)"
