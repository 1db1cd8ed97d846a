#!/bin/sh
# Runs every libFuzzer target for a while and sums up each run.
#
#   scripts/fuzz.sh BIN_DIR SECONDS WORK_DIR
#
# Each target starts from its seed corpus fuzz/corpus/<target>/ (read only)
# and its dictionary fuzz/<target>.dict when there is one. New inputs go to
# WORK_DIR/<target>/corpus, crashing inputs to WORK_DIR/<target>/, so the
# seed corpora in the repository change only when someone copies a finding
# there on purpose. Exit status 1 when any target failed.
set -u

bin_dir=${1:?usage: fuzz.sh BIN_DIR SECONDS WORK_DIR}
seconds=${2:?usage: fuzz.sh BIN_DIR SECONDS WORK_DIR}
work=${3:?usage: fuzz.sh BIN_DIR SECONDS WORK_DIR}
src=$(cd "$(dirname "$0")/.." && pwd)

targets="seq_reader address_entry device_replies"
failed=""
summary=""

for t in $targets; do
    exe="$bin_dir/${t}_fuzz"
    if [ ! -x "$exe" ]; then
        echo "fuzz: $exe is missing (build the fuzz preset first)" >&2
        failed="$failed $t"
        continue
    fi
    mkdir -p "$work/$t/corpus"
    log="$work/$t/last-run.log"
    set -- -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/$t/"
    if [ -f "$src/fuzz/$t.dict" ]; then
        set -- "$@" -dict="$src/fuzz/$t.dict"
    fi
    echo "fuzz: $t for ${seconds}s"
    "$exe" "$@" "$work/$t/corpus" "$src/fuzz/corpus/$t" >"$log" 2>&1
    status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    line="$t: ${seconds}s, ${runs:-?} runs, ${rate:-?} exec/s"
    if [ "$status" -ne 0 ]; then
        line="$line, FAILED (exit $status, see $log)"
        failed="$failed $t"
        tail -n 40 "$log" >&2
    fi
    summary="$summary$line
"
done

printf 'fuzz summary:\n%s' "$summary"
if [ -n "$failed" ]; then
    echo "fuzz: failed:$failed" >&2
    exit 1
fi
