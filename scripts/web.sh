#!/usr/bin/env bash
# Builds the editor as a web page into build/web/ (index.html, index.js, index.wasm, the
# samples in index.data and the export's encoders in encoders.js; the manifest, icons and
# service worker that let it be installed and work offline), with Debian's emscripten;
# installs what is missing first. Any web server
# can serve the directory: python3 -m http.server -b 127.0.0.1 -d build/web
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/build/web}"

ZAVOTEL_ROOT="$root"
. "$root/scripts/setup.sh"
# shellcheck disable=SC2086
zavotel_install $ZAVOTEL_WEB_PACKAGES
# npm fetches the page's encoders; some builds of Node.js bring it, else it is Debian's package.
command -v npm >/dev/null 2>&1 || zavotel_install npm
# Debian's emcc finds acorn only through NODE_PATH.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

version="$(sed -n 's/^project(zavotel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
# The objects lie beside the page, so that the page's directory holds only what is served.
objects="${out%/}-obj"
mkdir -p "$objects" "$out"
# Pages built before the objects moved held them in obj/.
rm -rf "$out/obj"
cd "$root"

flags=(-std=c++20 -O2 -Wall -Wextra -Werror -I"$root" -DZAVOTEL_VERSION="\"$version\""
    -DZAVOTEL_NO_PNG)

# The page is made of the levels that scripts/levels names on its "page:" line (the engine, the
# editor, the hosts' shared plumbing and the web host), less the sources that need a library the
# browser build lacks and those that need them in turn; the rule and its few named exceptions,
# each with its reason, are written there.
levels="$root/scripts/levels"
page_sources() {
    local candidates
    candidates=$(find . \( -path './build*' -o -path ./.git \) -prune -o -name '*.cpp' -print |
        sed 's#^\./##' | sort | awk -v items="$(sed -n 's/^page:[[:space:]]*//p' "$levels")" '
        BEGIN { n = split(items, item, " ") }
        {
            dir = $0
            sub(/\/[^\/]*$/, "", dir)
            for (i = 1; i <= n; i++) {
                p = item[i]
                if (p ~ /\/\*\*$/) {
                    p = substr(p, 1, length(p) - 3)
                    if (dir == p || index(dir, p "/") == 1) { print; next }
                } else if (dir == p) { print; next }
            }
        }')
    [ -n "$candidates" ] || { echo "scripts/levels names no sources for the page" >&2; return 1; }
    # Each source's headers, as "object: source header..." with the lines joined.
    # shellcheck disable=SC2086
    em++ "${flags[@]}" -M -MG $candidates | sed -e ':a' -e '/\\$/N; s/\\\n//; ta' |
        awk -v root="$root/" -v levels="$levels" '
        # Whether a header is one of a library the browser build lacks: "png.h" names a header,
        # "libavcodec/" every header of a folder.
        function lacking(header, i, name) {
            for (i = 1; i <= lacks; i++) {
                name = lack[i]
                if (name ~ /\/$/) {
                    if (index(header, name) == 1 || index(header, "/" name) > 0) return 1
                } else if (header == name || substr(header, length(header) - length(name)) == "/" name)
                    return 1
            }
            return 0
        }
        BEGIN {
            while ((getline line < levels) > 0) {
                split(line, word, " ")
                if (word[1] == "page-lacks:") for (i = 2; i in word; i++) lack[++lacks] = word[i]
                if (word[1] == "page-leaves:") {
                    reason = line
                    sub(/^page-leaves:[ \t]*[^ \t]+[ \t]*/, "", reason)
                    named[word[2]] = reason
                }
                if (word[1] == "page-stands-in:") {
                    stand_in[word[2]] = word[3]
                    replaced[word[3]] = word[2]
                    header = word[3]
                    sub(/\.cpp$/, ".h", header)
                    provided[header] = 1
                }
                delete word
            }
        }
        {
            source = $2
            order[++count] = source
            headers[source] = ""
            for (i = 3; i <= NF; i++) {
                header = $i
                if (index(header, root) == 1) header = substr(header, length(root) + 1)
                headers[source] = headers[source] " " header
                if (!(source in out) && lacking(header))
                    out[source] = "it needs " header ", which the browser build lacks"
            }
        }
        END {
            # The named sources, and those a stand-in takes the place of, go too.
            for (k = 1; k <= count; k++) {
                source = order[k]
                if (!(source in out) && (source in named)) out[source] = named[source]
                if (!(source in out) && (source in replaced))
                    out[source] = replaced[source] " stands in for it"
            }
            # Then, until nothing more goes, each source that includes (itself or through its
            # headers) the header of a source left out, unless a stand-in provides that header.
            do {
                more = 0
                for (source in out) {
                    header = source
                    sub(/\.cpp$/, ".h", header)
                    if (!(header in provided)) gone[header] = source
                }
                for (k = 1; k <= count; k++) {
                    source = order[k]
                    if (source in out) continue
                    n = split(headers[source], list, " ")
                    for (i = 1; i <= n; i++)
                        if ((list[i] in gone) && gone[list[i]] != source) {
                            out[source] = "it includes " list[i] ", whose source the page leaves out"
                            if (index(source, "hosts/") == 1) cascaded_host[source] = list[i]
                            more = 1
                            break
                        }
                }
            } while (more)
            status = 0
            for (source in named)
                if (!(source in headers)) {
                    printf "scripts/levels leaves out %s, which is no source of the page\n", source > "/dev/stderr"
                    status = 1
                }
            # The page runs on its hosts: one of their sources is never dropped for a header.
            for (source in cascaded_host) {
                printf "%s includes %s, whose source the page leaves out: name a stand-in for that source (page-stands-in: in scripts/levels)\n",
                    source, cascaded_host[source] > "/dev/stderr"
                status = 1
            }
            for (source in stand_in)
                if (!(source in headers) || !(stand_in[source] in headers) || (source in out)) {
                    printf "scripts/levels: %s stands in for %s, but the page has not both, or leaves out the stand-in\n",
                        source, stand_in[source] > "/dev/stderr"
                    status = 1
                }
            for (k = 1; k <= count; k++) {
                source = order[k]
                if (source in out) printf "Leaving out %s: %s\n", source, out[source] > "/dev/stderr"
                else print source
            }
            exit status
        }'
}
sources=$(page_sources)

compile() {  # source, object, extra flags
    local source="$1" object="$2"
    shift 2
    em++ "${flags[@]}" "$@" -c "$source" -o "$object"
}

echo "Compiling $(echo "$sources" | wc -l) sources into $objects"
rm -f "$objects"/*.o
# Every source at once, as many at a time as there are processors (or CMAKE_BUILD_PARALLEL_LEVEL).
for s in $sources; do
    echo "$s $objects/$(echo "$s" | tr / _ | sed 's/\.cpp$/.o/')"
done | xargs -P "$(zavotel_jobs)" -n 2 bash -c "$(declare -p flags); $(declare -f compile); compile \"\$1\" \"\$2\"" _
# The file services keep their POSIX code; the calls that make or change the kept files go through
# hosts/web/web_files.cpp, which refuses names outside them and hands each change to the
# browser's store.
posix_names=()
for name in file_close file_rename file_remove file_create_beside file_create_new file_open_read \
    file_resolve make_directories file_reason; do
    posix_names+=("-Dhost_$name=web_posix_$name")
done
compile hosts/posix/posix_files.cpp "$objects/posix_files.o" "${posix_names[@]}"

preload=()
for f in samples/*.zvt; do
    preload+=(--preload-file "$f@/samples/$(basename "$f")")
done
echo "Linking $out/index.html"
em++ -O2 "$objects"/*.o -o "$out/index.html" \
    --shell-file hosts/web/shell.html --js-library hosts/web/web_library.js \
    --js-library hosts/web/web_export.js --js-library hosts/web/web_panel.js -lidbfs.js \
    -sASYNCIFY -sASYNCIFY_IMPORTS='["web_js_sleep","web_js_mount"]' -sASYNCIFY_STACK_SIZE=65536 \
    -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576 -sENVIRONMENT=web \
    -sFORCE_FILESYSTEM -sMINIFY_HTML=0 "${preload[@]}"

# The export's encoders (hosts/web/encoders/package.json, pinned by its lock), in one script that
# the page loads at its first export: the muxers as the globals they define, the GIF encoder
# given one of its own, each after its licence.
echo "Fetching the encoders into hosts/web/encoders/node_modules"
(cd hosts/web/encoders && npm ci --prefer-offline --no-audit --no-fund --loglevel=error >/dev/null)
modules=hosts/web/encoders/node_modules
licence() { echo "/*"; sed 's#\*/#* /#g' "$1"; echo "*/"; }
{
    licence "$modules/webm-muxer/LICENSE"
    cat "$modules/webm-muxer/build/webm-muxer.js"
    licence "$modules/mp4-muxer/LICENSE"
    cat "$modules/mp4-muxer/build/mp4-muxer.js"
    licence "$modules/gifenc/LICENSE.md"
    echo "var GifEnc = (function() { var exports = {}; var module = {exports: exports};"
    cat "$modules/gifenc/dist/gifenc.js"
    echo "return module.exports; })();"
} >"$out/encoders.js"

# The page as an installable app that works offline: its manifest and icons, then the service
# worker, which caches every file the page's directory serves under a name made of a hash of
# their names and contents (so a new build replaces the cache). The worker is written last, once
# every file it lists is in place.
cp hosts/web/manifest.webmanifest "$out/"
python3 hosts/web/make_icons.py "$out"
rm -f "$out/sw.js"
served=$(cd "$out" && find . -type f | sed 's#^\./##' | LC_ALL=C sort)
cache_version=$(cd "$out" && echo "$served" | xargs sha256sum | sha256sum | cut -c1-16)
files=$(echo "$served" | sed 's/.*/"&"/' | paste -sd, -)
sed -e "s/@VERSION@/$cache_version/" -e "s#@FILES@#[$files]#" hosts/web/sw.js >"$out/sw.js"

size() { stat -c %s "$1"; }
packed=0
for f in index.wasm index.js index.data index.html encoders.js; do
    packed=$((packed + $(gzip -9 -c "$out/$f" | wc -c)))
done
echo "Built $out: index.wasm $(size "$out/index.wasm") bytes, index.js $(size "$out/index.js")," \
    "index.data $(size "$out/index.data"), encoders.js $(size "$out/encoders.js");" \
    "$packed bytes compressed in all"
echo "Serve it with: python3 -m http.server -b 127.0.0.1 -d $out   (then open http://127.0.0.1:8000/)"
