#!/bin/sh
# Runs a build's tests on a busy machine: busy loops (12 by default; BUSY_LOOPS) keep every
# processor loaded while the whole suite runs SUITE_RUNS times (4) with `ctest -j <cores>`,
# then every *ThreadsTest program PROGRAM_RUNS times (10) in runs of its own (as many at once
# as there are processors), then scripts/shuffle-tests.sh with SHUFFLE_SEEDS ("1 2 3"; empty
# to skip), and prints what passed. A run of a program that lasts more than PROGRAM_TIMEOUT
# seconds (900) is ended (TERM, then KILL 30 s later: a script looping on the loader thread
# ignores the request to stop) and counts as failed, so a hang cannot hang this script.
# The loops are started here and ended by their process ids, whatever ends the run.
# Not part of CI.
#   scripts/busy-check.sh [build dir]              (default build/)
#   BUSY_LOOPS=0 scripts/busy-check.sh build       the same on a quiet machine
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
loops="${BUSY_LOOPS:-12}"
suite_runs="${SUITE_RUNS:-4}"
program_runs="${PROGRAM_RUNS:-10}"
program_timeout="${PROGRAM_TIMEOUT:-900}"
shuffle_seeds="${SHUFFLE_SEEDS-1 2 3}"
jobs="$(nproc)"
. "$root/scripts/headless-env.sh"

pids=""
stop_loops() {
    for pid in $pids; do
        kill "$pid" 2>/dev/null
    done
    pids=""
}
trap 'stop_loops' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
i=0
while [ "$i" -lt "$loops" ]; do
    sh -c 'while :; do :; done' &
    pids="$pids $!"
    i=$((i + 1))
done
echo "busy loops: $loops on $(nproc) processors (load average: $(cut -d' ' -f1-3 /proc/loadavg))"

logs="$(mktemp -d)"
echo "logs of failed runs: $logs"
passed=0
run=1
while [ "$run" -le "$suite_runs" ]; do
    start=$(date +%s)
    if ctest --test-dir "$build" -j "$jobs" --timeout 300 >"$logs/suite-$run.log" 2>&1; then
        passed=$((passed + 1))
        rm -f "$logs/suite-$run.log"
        echo "suite run $run: passed ($(( $(date +%s) - start )) s)"
    else
        echo "suite run $run: FAILED ($(( $(date +%s) - start )) s):"
        grep -E '^\s+[0-9]+ - ' "$logs/suite-$run.log" | sed 's/^/    /'
    fi
    run=$((run + 1))
done
echo "whole suite: $passed of $suite_runs runs passed"

# Each program's runs go side by side, as many at once as ctest's jobs.
all_programs=0
programs_passed=0
for program in $(find "$build/tests" -type f -perm -u+x -name '*ThreadsTest' | sort); do
    name="$(basename "$program")"
    seq "$program_runs" | xargs -P "$jobs" -I RUN sh -c \
        'cd "$(dirname "$1")" || exit 0
         timeout -k 30 "$5" "$1" >"$2/$3-$4.log" 2>&1
         status=$?
         if [ "$status" -eq 0 ]; then rm -f "$2/$3-$4.log"
         elif [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then echo "timed out after $5 s" >>"$2/$3-$4.log"; fi' \
        sh "$program" "$logs" "$name" RUN "$program_timeout"
    failed=$(find "$logs" -name "$name-*.log" | wc -l)
    ok=$((program_runs - failed))
    all_programs=$((all_programs + 1))
    [ "$ok" -eq "$program_runs" ] && programs_passed=$((programs_passed + 1))
    echo "$name: $ok of $program_runs runs passed"
done
echo "threads programs: $programs_passed of $all_programs passed every run"

shuffled=0
if [ -n "$shuffle_seeds" ]; then
    # shellcheck disable=SC2086
    if "$root/scripts/shuffle-tests.sh" "$build" $shuffle_seeds >"$logs/shuffle.log" 2>&1; then
        echo "shuffled programs (seeds $shuffle_seeds): passed"
    else
        shuffled=1
        echo "shuffled programs (seeds $shuffle_seeds): FAILED (log: $logs/shuffle.log)"
        grep -E '^FAILED' "$logs/shuffle.log" | sed 's/^/    /'
    fi
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$passed" -eq "$suite_runs" ] && [ "$programs_passed" -eq "$all_programs" ] && [ "$shuffled" -eq 0 ]
