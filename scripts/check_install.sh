#!/usr/bin/env bash
# Installs the build into a scratch prefix and fails when a file of the installation is missing:
# the programs, their manual pages, the samples, the desktop entry, the icons and the file type.
#   check_install.sh BUILD_DIRECTORY "PROGRAM;..."
set -euo pipefail
build="$1"
IFS=";" read -r -a programs <<<"$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=(
    share/applications/zavotel.desktop
    share/icons/hicolor/48x48/apps/zavotel.png
    share/icons/hicolor/scalable/apps/zavotel.svg
    share/mime/packages/zavotel.xml
)
for p in "${programs[@]}"; do
    expected+=("bin/$p" "share/man/man1/$p.1.gz")
done
status=0
for f in "${expected[@]}"; do
    [ -f "$prefix/$f" ] || { echo "not installed: $f" >&2; status=1; }
done
samples=$(find "$prefix/share/zavotel/samples" -name '*.zvt' | wc -l)
[ "$samples" -ge 3 ] || { echo "only $samples samples installed" >&2; status=1; }
grep -q '^MimeType=application/x-zavotel-animation;' "$prefix/share/applications/zavotel.desktop" || status=1
grep -q 'pattern="\*.zvt"' "$prefix/share/mime/packages/zavotel.xml" || status=1
exit "$status"
