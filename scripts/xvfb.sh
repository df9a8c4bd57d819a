# Sourced by the end-to-end test and the benchmark scripts: start_xvfb LOG [SIZE] starts a
# virtual X server with a screen of SIZE (default 1920x1080x24) on a display it picks itself, so
# runs at the same time never share or take each other's server; it exports DISPLAY and sets
# XVFB_PID, and returns 1 when no server could start. The server never resets: by default it
# resets whenever its last client leaves, and a program that connects meanwhile (the next editor
# a test starts right after one quit) finds no display or loses its connection halfway.
start_xvfb() {
    local log=$1 size=${2:-1920x1080x24} numfile tries n=""
    command -v Xvfb >/dev/null || return 1
    numfile="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3>"$numfile" >"$log" 2>&1 &
    XVFB_PID=$!
    for tries in $(seq 100); do
        n=$(tr -dc '0-9' <"$numfile")
        [ -n "$n" ] && [ -e "/tmp/.X11-unix/X$n" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$numfile"
    if [ -n "$n" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        export DISPLAY=":$n"
        return 0
    fi
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    return 1
}
