#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test, then does the same
# with AddressSanitizer and UndefinedBehaviorSanitizer, runs the tests that use threads with
# ThreadSanitizer, and runs the web page in a browser. It ends with a line for each suite and the
# overall result. CMAKE_BUILD_PARALLEL_LEVEL sets how many jobs run at once (default: one for each
# processor).
set -euo pipefail
ZAVOTEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ZAVOTEL_ROOT/scripts/setup.sh"
zavotel_setup test
jobs="$(zavotel_jobs)"

zavotel_build "$ZAVOTEL_ROOT/build/test" -DZAVOTEL_WERROR=ON
# The sanitizer build runs every test but the end-to-end one, so it needs no SDL editor.
zavotel_build "$ZAVOTEL_ROOT/build/sanitize" -DZAVOTEL_WERROR=ON -DZAVOTEL_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=Debug -DZAVOTEL_BUILD_BENCHMARKS=OFF -DZAVOTEL_BUILD_SDL=OFF

# Each suite's result, for the summary at the end.
results=()
status=0
# result NAME STATUS: records the suite's result; 77 is a suite skipped, anything else but 0 fails.
result() {
    case $2 in
    0) results+=("$(printf '%-18s PASS' "$1")") ;;
    77) results+=("$(printf '%-18s SKIPPED' "$1")") ;;
    *)
        results+=("$(printf '%-18s FAIL (status %s)' "$1" "$2")")
        status=1
        ;;
    esac
}

echo "== Sanitizer build"
suite=0
(cd "$ZAVOTEL_ROOT/build/sanitize" && ctest --output-on-failure -j"$jobs" -LE e2e) || suite=$?
result "sanitizer" $suite
echo "== Release build"
suite=0
(cd "$ZAVOTEL_ROOT/build/test" && ctest --output-on-failure -j"$jobs") || suite=$?
result "release" $suite
# ThreadSanitizer over the tests whose code runs on more than one thread: the editor's export
# beside a Store, on the headless host and on the real file system. Only those are built.
echo "== ThreadSanitizer build"
tsan_dir="$ZAVOTEL_ROOT/build/tsan"
tsan_tests=(zavotel_thread_tests zavotel_posix_tests)
cmake -S "$ZAVOTEL_ROOT" -B "$tsan_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAVOTEL_WERROR=ON \
    -DZAVOTEL_TSAN=ON -DZAVOTEL_BUILD_BENCHMARKS=OFF -DZAVOTEL_BUILD_SDL=OFF >/dev/null
cmake --build "$tsan_dir" -j"$jobs" --target "${tsan_tests[@]}"
# A race the sanitizer reports fails its program (status 66) and so the run.
suite=0
for program in "${tsan_tests[@]}"; do
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$tsan_dir/$program" --gtest_brief=1 ||
        suite=$?
done
result "thread sanitizer" $suite
# The web page in headless Chromium, alone so that its idle figure is not disturbed; skipped
# (with a line saying why) where Chromium or emscripten cannot be installed.
echo "== Browser test"
web_status=0
bash "$ZAVOTEL_ROOT/tests/web/web_test.sh" "$ZAVOTEL_ROOT/build/test" || web_status=$?
result "browser" $web_status

echo "== Summary"
printf '%s\n' "${results[@]}"
if [ $status -eq 0 ]; then echo "overall            PASS"; else echo "overall            FAIL"; fi
exit $status
