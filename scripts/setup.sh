# Installs what the build (and, with "test", the tests) need and is missing, from Debian's
# packages. Sourced by run.sh, test.sh, web.sh and the browser test.
zavotel_setup() {
    local packages="g++ cmake make pkg-config libsdl2-dev libpng-dev libjpeg-dev libgtest-dev libbenchmark-dev libgif-dev libwebp-dev libtinyxml2-dev libcli11-dev libavcodec-dev libavformat-dev libswscale-dev libavutil-dev dpkg-dev"
    if [ "${1:-}" = test ]; then
        packages="$packages xvfb xauth xdotool x11-apps imagemagick python3 libxml2-utils lintian desktop-file-utils appstream shared-mime-info"
    fi
    # shellcheck disable=SC2086
    zavotel_install $packages
}

# The web page's build (scripts/web.sh).
ZAVOTEL_WEB_PACKAGES="emscripten node-acorn"
# The browser test (tests/web/web_test.sh), besides the web page's build (ffmpeg decodes the
# page's exports); npm comes with some builds of Node.js and is then no package of its own.
ZAVOTEL_BROWSER_PACKAGES="chromium nodejs ffmpeg"

zavotel_install() {  # Debian packages; installs those that are missing, fails when it cannot
    local missing=""
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    [ -z "$missing" ] && return 0
    local sudo=""
    if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    # shellcheck disable=SC2086
    $sudo apt-get install -y -qq --no-install-recommends $missing
}

# How many jobs a build or a test run takes at once: CMAKE_BUILD_PARALLEL_LEVEL when it is set
# (as cmake --build itself reads it), else one for each processor.
zavotel_jobs() {
    echo "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}

zavotel_build() {  # build directory, then extra CMake arguments
    local dir="$1"
    shift
    cmake -S "$ZAVOTEL_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir" -j"$(zavotel_jobs)"
}
