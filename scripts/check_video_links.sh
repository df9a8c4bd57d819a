#!/usr/bin/env bash
# Fails when a program that should start without the video libraries links them: the editor loads
# FFmpeg only through its video module at a video export, and zavotel-info never needs it. The
# module and the renderer, which encode videos, must link them (else the check proves nothing).
# Reads each file's whole closure with ldd, or its own NEEDED entries with readelf where ldd is
# missing; skipped (status 77) without either.
#   check_video_links.sh BUILD_DIRECTORY
set -uo pipefail
build="$1"
status=0
if command -v ldd >/dev/null 2>&1; then
    libraries() { ldd "$1" 2>/dev/null | awk '{print $1}'; }
elif command -v readelf >/dev/null 2>&1; then
    libraries() { readelf -d "$1" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
else
    echo "SKIP: neither ldd nor readelf is installed"
    exit 77
fi
video_libraries() { libraries "$1" | grep -E '^lib(avcodec|avformat|avutil|swscale)\.' ; }
for program in zavotel zavotel-info; do
    [ -f "$build/$program" ] || continue
    found=$(video_libraries "$build/$program" | tr '\n' ' ')
    if [ -n "$found" ]; then
        echo "FAIL: $program links the video libraries: $found" >&2
        status=1
    else
        echo "$program links no video library"
    fi
done
for file in zavotel-video.so zavotel-render; do
    if [ -z "$(video_libraries "$build/$file")" ]; then
        echo "FAIL: $file does not link the video libraries" >&2
        status=1
    fi
done
exit $status
