#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the editor. Arguments are passed to
# the editor (see --help).
set -euo pipefail
ZAVOTEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ZAVOTEL_ROOT/scripts/setup.sh"
zavotel_setup
zavotel_build "$ZAVOTEL_ROOT/build/release" -DZAVOTEL_BUILD_TESTS=OFF -DZAVOTEL_BUILD_BENCHMARKS=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "zavotel: no display found (DISPLAY is not set); start it from a graphical session" >&2
    exit 1
fi
exec "$ZAVOTEL_ROOT/build/release/zavotel" "$@"
