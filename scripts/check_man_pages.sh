#!/usr/bin/env bash
# Fails when a manual page does not read as it is installed: its title line must name this
# version of Zavotel, and no placeholder (a word between two @) may be left in it.
#   check_man_pages.sh VERSION PAGE...
set -euo pipefail
version="$1"
shift
status=0
for page in "$@"; do
    title="$(grep -m1 '^\.TH ' "$page" || true)"
    [[ "$title" == *"\"Zavotel $version\""* ]] ||
        { echo "$page: the title line does not name Zavotel $version: $title" >&2; status=1; }
    if grep -nE '@[A-Za-z_]+@' "$page" >&2; then
        echo "$page: a placeholder is left in the page" >&2
        status=1
    fi
done
exit "$status"
