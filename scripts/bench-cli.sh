#!/bin/sh
# Wall time of `fadewise-cli image` on the 81-item example, start to exit.
# Uses hyperfine when it is installed, otherwise a timed loop.
# Usage: scripts/bench-cli.sh [path/to/fadewise-cli] [runs]
set -eu
cd "$(dirname "$0")/.."
CLI=${1:-build/bin/fadewise-cli}
RUNS=${2:-200}
SEQ=examples/full-81.seq
[ -x "$CLI" ] || { echo "bench-cli: $CLI not built" >&2; exit 1; }
"$CLI" image "$SEQ" >/dev/null

echo "== fadewise-cli image $SEQ (wall time per run)"
if command -v hyperfine >/dev/null 2>&1; then
    hyperfine --warmup 10 --runs "$RUNS" -N "$CLI image $SEQ"
    exit 0
fi
# Mean microseconds per run of a command, started from this shell.
mean_us() {
    start=$(date +%s%N)
    i=0
    while [ "$i" -lt "$RUNS" ]; do
        "$@" >/dev/null
        i=$((i + 1))
    done
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 / RUNS ))
}
cli=$(mean_us "$CLI" image "$SEQ")
base=$(mean_us /bin/true)
echo "$RUNS runs: mean $cli us per run; starting /bin/true the same way takes $base us"
