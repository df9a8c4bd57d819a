# Installs what the build (and, with "test", the tests) need and is missing, from Debian's
# packages. Sourced by run.sh and test.sh.
zavotel_setup() {
    local packages="g++ cmake make pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev libgif-dev libcli11-dev libavcodec-dev libavformat-dev libswscale-dev libavutil-dev dpkg-dev"
    if [ "${1:-}" = test ]; then
        packages="$packages xvfb xauth xdotool x11-apps imagemagick python3 libxml2-utils lintian desktop-file-utils appstream shared-mime-info"
    fi
    local missing=""
    for p in $packages; do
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

zavotel_build() {  # build directory, then extra CMake arguments
    local dir="$1"
    shift
    cmake -S "$ZAVOTEL_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}
