#!/usr/bin/env bash
# The browser test: builds the web page, then drives it in headless Chromium (browser_test.mjs).
# Usage: web_test.sh BUILD_DIR, a desktop build with zavotel_font_table and zavotel-render (the
# font reads the canvas's text, the renderer draws the sample's frame the canvas must show and
# the animation its exports must hold; ffmpeg decodes those).
# Installs what is missing; exits 77 (skipped) with one line saying why when Chromium, Node.js,
# npm or emscripten cannot be installed or puppeteer-core cannot be fetched.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ZAVOTEL_ROOT="$(cd "$here/../.." && pwd)"
build="$(cd "${1:?usage: web_test.sh BUILD_DIR}" && pwd)"
SKIP=77
. "$ZAVOTEL_ROOT/scripts/setup.sh"

skip() {
    echo "SKIP: browser test: $*"
    exit $SKIP
}

# shellcheck disable=SC2086
zavotel_install $ZAVOTEL_WEB_PACKAGES $ZAVOTEL_BROWSER_PACKAGES >/dev/null ||
    skip "Chromium, Node.js or emscripten cannot be installed"
command -v npm >/dev/null 2>&1 || zavotel_install npm >/dev/null || skip "npm cannot be installed"
for tool in chromium node npm em++ python3 convert identify ffmpeg ffprobe; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing"
done
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
    skip "puppeteer-core cannot be fetched from npm"

work="$build/web_test"
rm -rf "$work"
mkdir -p "$work"
page="$ZAVOTEL_ROOT/build/web"
bash "$ZAVOTEL_ROOT/scripts/web.sh" "$page" || { echo "FAIL: the web page does not build"; exit 1; }

sample="$ZAVOTEL_ROOT/samples/HOUSE.zvt"
"$build/zavotel_font_table" >"$work/font.txt" || exit 1
"$build/zavotel-render" "$sample" -f 1 -q -o "$work/frame.png" || exit 1
convert "$work/frame.png" "ppm:$work/frame.ppm" || exit 1
# The sample's animation as the renderer makes it, for the page's exports: the GIF, the animated
# PNG and WebP, and the pictures of its video (640 x 480) as PNGs.
for form in gif apng webp; do
    "$build/zavotel-render" "$sample" -q -o "$work/render.$form" || exit 1
done
"$build/zavotel-render" "$sample" -q --aspect --scale 2 -o "$work/render-video-%d.png" || exit 1
CHROMIUM="$(command -v chromium)" node "$here/browser_test.mjs" "$page" "$work/font.txt" \
    "$sample" "$work/frame.ppm" "$work"
