#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds its Debian packages, and fails when a file
# is missing or a checker finds fault: the files of each component, the desktop entry
# (desktop-file-validate), the AppStream file (appstreamcli), the .zvt file type in the installed
# MIME database, each package's contents and dependencies, and lintian (no error, no warning, no
# missing hardening; only on a hardened build, as a distribution builds). A checker that is not
# installed is skipped with a line that says so.
#   check_install.sh BUILD_DIRECTORY "COMPONENT;..." hardened|plain
set -uo pipefail
build="$1"
IFS=";" read -r -a components <<<"$2"
hardened="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
skip() { echo "SKIP: $*"; }
has() { command -v "$1" >/dev/null 2>&1; }
editor=no
for c in "${components[@]}"; do [ "$c" = editor ] && editor=yes; done

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"

# The files of the installation, component by component.
expected=(
    bin/zavotel-render bin/zavotel-import bin/zavotel-info
    share/man/man1/zavotel-render.1.gz share/man/man1/zavotel-import.1.gz
    share/man/man1/zavotel-info.1.gz
    share/doc/zavotel-render/copyright share/doc/zavotel-render/changelog.gz
)
if [ "$editor" = yes ]; then
    expected+=(
        bin/zavotel share/man/man1/zavotel.1.gz
        share/doc/zavotel/copyright share/doc/zavotel/changelog.gz
        share/applications/zavotel.desktop
        share/icons/hicolor/48x48/apps/zavotel.png
        share/icons/hicolor/scalable/apps/zavotel.svg
        share/icons/hicolor/scalable/mimetypes/application-x-zavotel-animation.svg
        share/mime/packages/zavotel.xml
    )
fi
for f in "${expected[@]}"; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done

if [ "$editor" = yes ]; then
    # The video module, in the editor's private directory of the architecture's library directory.
    [ -n "$(find "$prefix/lib" -path '*/zavotel/zavotel-video.so' 2>/dev/null)" ] ||
        fail "not installed: lib/.../zavotel/zavotel-video.so (the video module)"
    samples=$(find "$prefix/share/zavotel/samples" -name '*.zvt' | wc -l)
    [ "$samples" -ge 3 ] || fail "only $samples samples installed"
    metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml' 2>/dev/null | head -n 1)
    [ -n "$metainfo" ] || fail "no AppStream file in share/metainfo"
    desktop="$prefix/share/applications/zavotel.desktop"
    grep -q '^MimeType=application/x-zavotel-animation;' "$desktop" || fail "desktop entry's MimeType"
    if has desktop-file-validate; then
        desktop-file-validate "$desktop" || fail "desktop-file-validate"
    else
        skip "desktop-file-validate is not installed (desktop-file-utils)"
    fi
    # Debian 12's appstreamcli has no validate-relax; its validate is the stricter check.
    if has appstreamcli && [ -n "$metainfo" ]; then
        appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.txt" 2>&1 ||
            { cat "$scratch/appstream.txt" >&2; fail "appstreamcli validate"; }
    else
        skip "appstreamcli is not installed (appstream)"
    fi
    # The installed MIME database maps a .zvt file to the type and its icon. The install step
    # renews a database that is already there: the type's file comes back after it is removed.
    if has update-mime-database; then
        mime="$prefix/share/mime"
        update-mime-database "$mime" >/dev/null 2>&1 || fail "update-mime-database"
        rm -f "$mime/application/x-zavotel-animation.xml"
        cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install again"
        [ -f "$mime/application/x-zavotel-animation.xml" ] ||
            fail "the install step did not update the existing MIME database"
        grep -q '^[0-9]*:application/x-zavotel-animation:\*\.zvt$' "$mime/globs2" ||
            fail "a .zvt file has no MIME type in the installed database: $(grep zvt "$mime/globs2")"
        grep -q '^application/x-zavotel-animation:application-x-zavotel-animation$' "$mime/icons" ||
            fail "the file type has no icon in the installed database"
    else
        skip "update-mime-database is not installed (shared-mime-info)"
    fi
fi

# The packages: one for each component, with its own files and dependencies.
packages="$scratch/packages"
mkdir -p "$packages"
(cd "$build" && cpack -G DEB -B "$packages" >"$scratch/cpack.txt" 2>&1) ||
    { cat "$scratch/cpack.txt" >&2; fail "cpack"; }
render_deb=$(ls "$packages"/zavotel-render_*.deb 2>/dev/null | head -n 1)
editor_deb=$(ls "$packages"/zavotel_*.deb 2>/dev/null | head -n 1)
debs=()
contents() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's#^\./#/#'; }
if [ -z "$render_deb" ]; then
    fail "no zavotel-render package"
else
    debs+=("$render_deb")
    for f in /usr/bin/zavotel-render /usr/bin/zavotel-import /usr/bin/zavotel-info \
        /usr/share/doc/zavotel-render/copyright /usr/share/man/man1/zavotel-import.1.gz; do
        contents "$render_deb" | grep -qx "$f" || fail "zavotel-render lacks $f"
    done
    contents "$render_deb" | grep -qx /usr/bin/zavotel && fail "zavotel-render holds the editor"
    dpkg-deb -f "$render_deb" Depends | grep -qi sdl && fail "zavotel-render depends on SDL2"
    dpkg-deb -f "$render_deb" Depends | grep -q libjpeg && fail "zavotel-render depends on libjpeg"
    # The importer's XML reader and the animated WebP encoder come with the package.
    dpkg-deb -f "$render_deb" Depends | grep -q libtinyxml2 ||
        fail "zavotel-render does not depend on the importer's XML library"
    dpkg-deb -f "$render_deb" Depends | grep -q libwebpmux ||
        fail "zavotel-render does not depend on the WebP animation encoder"
fi
if [ "$editor" = yes ]; then
    if [ -z "$editor_deb" ]; then
        fail "no zavotel package"
    else
        debs+=("$editor_deb")
        for f in /usr/bin/zavotel /usr/share/doc/zavotel/copyright /usr/share/mime/packages/zavotel.xml \
            /usr/share/applications/zavotel.desktop; do
            contents "$editor_deb" | grep -qx "$f" || fail "zavotel lacks $f"
        done
        contents "$editor_deb" | grep -qE '^/usr/lib/[^/]+/zavotel/zavotel-video\.so$' ||
            fail "zavotel lacks its video module"
        contents "$editor_deb" | grep -qx /usr/bin/zavotel-render && fail "zavotel holds the renderer"
        # The module's FFmpeg libraries come with the editor, so that its video export works.
        dpkg-deb -f "$editor_deb" Depends | grep -q libavcodec ||
            fail "zavotel does not depend on the libraries of its video module"
        dpkg-deb -f "$editor_deb" Depends | grep -q libsdl2 || fail "zavotel does not depend on SDL2"
        # The tracing picture's JPEG decoder.
        dpkg-deb -f "$editor_deb" Depends | grep -q libjpeg ||
            fail "zavotel does not depend on the JPEG library"
    fi
fi

if [ "$hardened" != hardened ]; then
    skip "lintian: this build is not hardened (a sanitizer or Debug build)"
elif ! has lintian; then
    skip "lintian is not installed"
elif [ "${#debs[@]}" -gt 0 ]; then
    # Debian 12's lintian counts the missing hardening as information only: it fails here too.
    lintian -I "${debs[@]}" >"$scratch/lintian.txt" 2>&1
    lintian_status=$?
    echo "lintian -I on ${debs[*]##*/}:"
    grep -v 'running with root privileges' "$scratch/lintian.txt"
    if [ "$lintian_status" != 0 ] || grep -qE '^(E|W): |hardening-' "$scratch/lintian.txt"; then
        fail "lintian"
    fi
fi
exit "$status"
