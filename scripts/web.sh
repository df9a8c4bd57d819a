#!/usr/bin/env bash
# Builds the editor as a web page into build/web/ (index.html, index.js, index.wasm and the
# samples in index.data), with Debian's emscripten; installs what is missing first. Any web server
# can serve the directory: python3 -m http.server -d build/web
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/build/web}"

ZAVOTEL_ROOT="$root"
. "$root/scripts/setup.sh"
# shellcheck disable=SC2086
zavotel_install $ZAVOTEL_WEB_PACKAGES
# Debian's emcc finds acorn only through NODE_PATH.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

version="$(sed -n 's/^project(zavotel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
objects="$out/obj"
mkdir -p "$objects"
cd "$root"

# The engine without the renderer's pictures (they need libpng, giflib and the video libraries,
# which have no browser build here), without the screenshot's file writer (the page downloads its
# screenshots) and without the animation export (the video libraries again), the whole editor, the
# POSIX file services and the web host.
sources=$(find engine editor hosts/common hosts/web -name '*.cpp' | sort |
    grep -v -E '^(engine/pictures/(screenshot|render_images|render_frames|frame_sequence)|engine/video/.*|editor/window/animation_export)\.cpp$')
flags=(-std=c++20 -O2 -Wall -Wextra -Werror -I"$root" -DZAVOTEL_VERSION="\"$version\""
    -DZAVOTEL_NO_PNG)

compile() {  # source, object, extra flags
    local source="$1" object="$2"
    shift 2
    em++ "${flags[@]}" "$@" -c "$source" -o "$object"
}

echo "Compiling $(echo "$sources" | wc -l) sources into $objects"
rm -f "$objects"/*.o
# Every source at once, as many at a time as there are processors.
for s in $sources; do
    echo "$s $objects/$(echo "$s" | tr / _ | sed 's/\.cpp$/.o/')"
done | xargs -P "$(nproc)" -n 2 bash -c "$(declare -p flags); $(declare -f compile); compile \"\$1\" \"\$2\"" _
# The file services keep their POSIX code; the calls that change the kept files go through
# hosts/web/web_files.cpp, which hands each change to the browser's store.
compile hosts/posix/posix_files.cpp "$objects/posix_files.o" \
    -Dhost_file_close=web_posix_file_close -Dhost_file_rename=web_posix_file_rename \
    -Dhost_file_remove=web_posix_file_remove

preload=()
for f in samples/*.zvt; do
    preload+=(--preload-file "$f@/samples/$(basename "$f")")
done
echo "Linking $out/index.html"
em++ -O2 "$objects"/*.o -o "$out/index.html" \
    --shell-file hosts/web/shell.html --js-library hosts/web/web_library.js -lidbfs.js \
    -sASYNCIFY -sASYNCIFY_IMPORTS='["web_js_sleep","web_js_mount"]' -sASYNCIFY_STACK_SIZE=65536 \
    -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576 -sENVIRONMENT=web \
    -sFORCE_FILESYSTEM -sMINIFY_HTML=0 "${preload[@]}"

size() { stat -c %s "$1"; }
packed=0
for f in index.wasm index.js index.data index.html; do
    packed=$((packed + $(gzip -9 -c "$out/$f" | wc -c)))
done
echo "Built $out: index.wasm $(size "$out/index.wasm") bytes, index.js $(size "$out/index.js")," \
    "index.data $(size "$out/index.data"); $packed bytes compressed in all"
echo "Serve it with: python3 -m http.server -d $out   (then open http://localhost:8000/)"
