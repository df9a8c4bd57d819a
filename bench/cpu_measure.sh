# Sourced by the benchmark scripts that measure the editor under a virtual X server (window_cpu.sh,
# onion_cpu.sh, budgets.sh).
# require_tools TOOL...: exits 1 with a line when one is missing. measure LABEL: the processor time
# of APP_PID and XVFB_PID over SECONDS_MEASURED seconds, printed in percent of one core.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "$tool is not installed" >&2
            exit 1
        }
    done
}

# CPU time (user + system, all threads) of process $1 in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }

measure() {
    local a xa b xb hz
    hz=$(getconf CLK_TCK)
    a=$(cpu_ticks "$APP_PID")
    xa=$(cpu_ticks "$XVFB_PID")
    sleep "$SECONDS_MEASURED"
    b=$(cpu_ticks "$APP_PID")
    xb=$(cpu_ticks "$XVFB_PID")
    awk -v what="$1" -v e=$((b - a)) -v x=$((xb - xa)) -v hz="$hz" -v s="$SECONDS_MEASURED" \
        'BEGIN { printf "%-16s editor %5.1f%%   X server %5.1f%%\n", what, e / hz / s * 100, x / hz / s * 100 }'
}
