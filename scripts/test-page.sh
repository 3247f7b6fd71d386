#!/usr/bin/env bash
# The web page in headless Chromium (Debian's), driven by puppeteer-core from
# npm at the version web/browser-test/package-lock.json pins: a sample and a
# BMP opened, canvases read back against halftone-cli, the step view's keys,
# a bad file and a picture beyond the limit. Writes the README's screenshot
# of the page to docs/web-page.png.
# Usage: scripts/test-page.sh HALFTONE_CLI HALFTONE_HTML
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "$1")
html=$(realpath "$2")
bash scripts/install-deps.sh browser
command -v npm >/dev/null || bash -c 'export DEBIAN_FRONTEND=noninteractive; apt-get install -y -q npm'
(cd web/browser-test && npm ci --no-audit --no-fund --loglevel=error)
node web/browser-test/page.test.cjs "$cli" "$html" docs/web-page.png
