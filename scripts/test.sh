#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test, then does the same
# with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
ZAVOTEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ZAVOTEL_ROOT/scripts/setup.sh"
zavotel_setup test
jobs="$(nproc)"

zavotel_build "$ZAVOTEL_ROOT/build/test" -DZAVOTEL_WERROR=ON
# The sanitizer build runs every test but the end-to-end one, so it needs no SDL editor.
zavotel_build "$ZAVOTEL_ROOT/build/sanitize" -DZAVOTEL_WERROR=ON -DZAVOTEL_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=Debug -DZAVOTEL_BUILD_BENCHMARKS=OFF -DZAVOTEL_BUILD_SDL=OFF

status=0
echo "== Sanitizer build"
(cd "$ZAVOTEL_ROOT/build/sanitize" && ctest --output-on-failure -j"$jobs" -LE e2e) || status=1
echo "== Release build"
(cd "$ZAVOTEL_ROOT/build/test" && ctest --output-on-failure -j"$jobs") || status=1
exit $status
